#pragma once
// What the sample program and its test agree on.
#include <windows.h>

constexpr int IDC_SAMPLE_LABEL = 100;
constexpr int IDC_SAMPLE_COMBO = 101;
constexpr int IDC_SAMPLE_LIST = 102;
constexpr int IDC_SAMPLE_SLIDER = 103;
constexpr int IDC_SAMPLE_PROGRESS = 104;
constexpr int IDC_SAMPLE_CHECK = 105;
// Answers how many idle updates the main window has had.
constexpr UINT kAskIdleUpdates = WM_APP + 10;
constexpr int kRefusedCode = 7;
constexpr int kQuitBase = 40;
