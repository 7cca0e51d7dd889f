#pragma once
// The one MCI entry point that mci_cl uses (mciSendCommand). A test links a scripted definition in
// its place to play the device that Wine lacks.
#include <cstdint>

uint32_t MciSendCommand(unsigned device, unsigned message, uint32_t flags, void* params);
