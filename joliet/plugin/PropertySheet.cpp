#include "plugin/JolietFileSys.h"

void JolietPropertyContainer::LoadPropertySheet() { }

void JolietFileSys::LoadPropertySheet()
{
    m_joliet->LoadPropertySheet();
}
