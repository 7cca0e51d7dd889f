// The photo layout program's one application object.
#include "ui/CLayoutApp.h"

CLayoutApp theApp;
