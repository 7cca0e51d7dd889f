#pragma once
// Documents, views, frames and bars, for callers: include this one header.
#include <classlib/CControlBar.h>
#include <classlib/CDialogBar.h>
#include <classlib/CDocTemplate.h>
#include <classlib/CDocument.h>
#include <classlib/CFrameWnd.h>
#include <classlib/CMDIFrameWnd.h>
#include <classlib/CPrintInfo.h>
#include <classlib/CScrollView.h>
#include <classlib/CSplitterWnd.h>
#include <classlib/CStatusBar.h>
#include <classlib/CToolBar.h>
#include <classlib/CView.h>
#include <classlib/FrameIds.h>
