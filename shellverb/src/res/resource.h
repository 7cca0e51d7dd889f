#pragma once
// String resources of shellverb.dll.
#define IDS_SELECT_SESSION 1
#define IDS_CREATE_DUPLICATE 2
