#pragma once
// Ids of the test dialog's template and controls.
#define IDD_FORM 100
#define IDC_COUNT 1001
#define IDC_LABEL 1002
#define IDC_VERIFY 1003
#define IDC_MODE1 1004
#define IDC_MODE2 1005
#define IDC_ACTION 1006
#define IDD_PAGE_A 110
#define IDD_PAGE_B 111
#define IDD_OPEN_CHILD 120
#define IDC_PREVIEW 1041
#define IDC_INFO 1139
