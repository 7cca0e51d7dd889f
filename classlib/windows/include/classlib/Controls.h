#pragma once
// The control classes, for callers that use several.
#include <classlib/CBitmapButton.h>
#include <classlib/CButton.h>
#include <classlib/CComboBox.h>
#include <classlib/CEdit.h>
#include <classlib/CListBox.h>
#include <classlib/CListCtrl.h>
#include <classlib/CProgressCtrl.h>
#include <classlib/CScrollBar.h>
#include <classlib/CSliderCtrl.h>
#include <classlib/CSpinButtonCtrl.h>
#include <classlib/CStatic.h>
#include <classlib/CTreeCtrl.h>
