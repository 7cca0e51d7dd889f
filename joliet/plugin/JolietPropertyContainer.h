#pragma once
// The settings of a Joliet file system. Text fields hold UCS-2, two bytes a character, so each
// setter cuts its text to half the width of its descriptor field.
#include <volbuild/FileSystem.h>

class JolietPropertyContainer : public IsoPropertyContainer {
public:
    JolietPropertyContainer();
    // The base's initialisation, then the Joliet type and name.
    void Initialize();
    // Shows the settings sheet for this container, modally.
    void LoadPropertySheet() override;

protected:
    int FieldChars(int widthBytes) const override { return widthBytes / 2; }
};
