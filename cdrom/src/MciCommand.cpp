#include "cdrom/MciCommand.h"

#include <windows.h>

#include <mmsystem.h>

uint32_t MciSendCommand(unsigned device, unsigned message, uint32_t flags, void* params)
{
    return mciSendCommandA(device, message, flags, reinterpret_cast<DWORD_PTR>(params));
}
