#pragma once
// The Photo CD access library (pcdlib32.dll), imported by ordinal. It reads Photo CD image files
// (IMGnnnn.PCD), a disc's overview file (overview.pcd) and its INFO.PCD.
//
// Every call returns a PCDSTATUS (0 on success) and writes its out-parameters only on success.
// Pictures come back as a packed DIB (BITMAPINFOHEADER, colour table, bottom-up rows) in a movable
// global-memory block that is not locked; the caller owns it and gives it back with PcdFreeDib, or
// hands it to the clipboard. Handles stay valid until closed; a closed or made-up handle is refused
// with PCD_ERR_ARGUMENT. The calls may come from any thread.
#include <windows.h>

#include "pcdlib32/PcdTypes.h"

typedef struct PcdImageHandle_* HPCDIMAGE;
typedef struct PcdOverviewHandle_* HPCDOVERVIEW;

#ifdef PCDLIB32_BUILD
// The .def file alone decides what the DLL exports, so that nothing is exported by name.
#define PCDEXPORT extern "C"
#else
#define PCDEXPORT extern "C" __declspec(dllimport)
#endif

// Image files. Opening only opens the file: PcdReadImageInfo tells whether it is a Photo CD image.
// A new handle is at resolution 1 with format 11.
PCDEXPORT PCDSTATUS PCDAPI PcdOpenImage(const char* path, HPCDIMAGE* image); // 5
PCDEXPORT PCDSTATUS PCDAPI PcdCloseImage(HPCDIMAGE image); // 6
// Fills PCD_IMAGE_INFO_SIZE bytes; fails with PCD_ERR_FORMAT on a file that is not a Photo CD image.
PCDEXPORT PCDSTATUS PCDAPI PcdReadImageInfo(HPCDIMAGE image, void* info); // 90
PCDEXPORT PCDSTATUS PCDAPI PcdGetResolution(HPCDIMAGE image, int* resolution); // 27
PCDEXPORT PCDSTATUS PCDAPI PcdSetResolution(HPCDIMAGE image, int resolution); // 28, 1 to 4
PCDEXPORT PCDSTATUS PCDAPI PcdSetFormat(HPCDIMAGE image, int format); // 30
// The whole upright picture at the present resolution: (0, 0, width, height).
PCDEXPORT PCDSTATUS PCDAPI PcdGetImageRect(HPCDIMAGE image, PCDRECT* rect); // 16
// The progress callback stays in force for every later load until replaced (null to remove). It
// runs inside the library's lock, so it must not call the library itself.
PCDEXPORT PCDSTATUS PCDAPI PcdSetProgress(HPCDIMAGE image, PCDPROGRESSPROC callback, void* data); // 4
// The area `rect` of the upright picture. A file cut short fails with PCD_ERR_READ.
PCDEXPORT PCDSTATUS PCDAPI PcdLoadImage(HPCDIMAGE image, const PCDRECT* rect, HGLOBAL* dib); // 3

// Overview files. Opening checks the file; picture 1 is selected, at resolution 0 and format 11.
PCDEXPORT PCDSTATUS PCDAPI PcdOpenOverview(const char* path, HPCDOVERVIEW* overview); // 41
PCDEXPORT PCDSTATUS PCDAPI PcdCloseOverview(HPCDOVERVIEW overview); // 42
PCDEXPORT PCDSTATUS PCDAPI PcdGetOverviewResolution(HPCDOVERVIEW overview, int* resolution); // 82
PCDEXPORT PCDSTATUS PCDAPI PcdSetOverviewResolution(HPCDOVERVIEW overview, int resolution); // 54, 0 or 1
PCDEXPORT PCDSTATUS PCDAPI PcdGetOverviewImage(HPCDOVERVIEW overview, unsigned short* number); // 84
// Selects picture `number`, from 1 to the count the file declares.
PCDEXPORT PCDSTATUS PCDAPI PcdSelectOverviewImage(HPCDOVERVIEW overview, int number); // 44
PCDEXPORT PCDSTATUS PCDAPI PcdGetOverviewRect(HPCDOVERVIEW overview, PCDRECT* rect); // 45
PCDEXPORT PCDSTATUS PCDAPI PcdSetOverviewFormat(HPCDOVERVIEW overview, int format); // 53
// The whole selected picture, upright.
PCDEXPORT PCDSTATUS PCDAPI PcdLoadOverviewImage(HPCDOVERVIEW overview, HGLOBAL* dib); // 51

// A DIB from either load.
PCDEXPORT PCDSTATUS PCDAPI PcdFreeDib(HGLOBAL dib); // 61

// Reads a disc's PHOTO_CD\INFO.PCD; fails with PCD_ERR_FORMAT unless it begins "PHOTO_CD".
PCDEXPORT PCDSTATUS PCDAPI PcdReadDiscInfo(const char* path, PCDDISCINFO* info); // 96
