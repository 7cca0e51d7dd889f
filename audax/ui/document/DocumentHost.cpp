#include "document/DocumentHost.h"

#include <classlib/CWinApp.h>

IWaveDocHost* GetDocHost()
{
    return dynamic_cast<IWaveDocHost*>(AfxGetApp());
}
