#include <burnwell/CVBTPrefs.h>

#include <classlib/CWinApp.h>

int CVBTPrefs::GetSafetyPad() const
{
    if (bPadMode)
        return 150;
    return static_cast<int>(AfxGetApp()->GetProfileInt("Advanced", "SafetyPadInSectors", 10));
}
