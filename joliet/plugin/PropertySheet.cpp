// The settings sheet, opened through the container or the file system.
#include "plugin/JolietFileSys.h"
#include "ui/CJolietPropertyPage.h"

void JolietPropertyContainer::LoadPropertySheet()
{
    CJolietPropertySheet sheet(this);
    sheet.DoModal();
}

void JolietFileSys::LoadPropertySheet()
{
    m_joliet->LoadPropertySheet();
}
