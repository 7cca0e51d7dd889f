#pragma once
// The choice of the CD-ROM drive whose disc the source side shows (dialog 102): the CD-ROM drives,
// with network CD-ROM drives too when asked, the drive of the last image path preselected. OK on a
// local drive without a readable disc asks whether to go on (string 163); the chosen drive ("x:")
// becomes the profile's image path.
#include <classlib/CDialog.h>

class cdrom_cl;

class CSelectDriveDlg : public CDialog {
public:
    // `pDrive`: the program's drive object for the disc-present test, or null.
    explicit CSelectDriveDlg(CWnd* pParent = nullptr, cdrom_cl* pDrive = nullptr);

    int m_bSearchNetwork = 0;
    CString m_strDrive;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSearchNetwork();

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Lists the drives and selects `preselect` (a drive index), else the first item.
    void FillList(int preselect);
    int SelectedDrive() const;

    cdrom_cl* m_pDrive;
};
