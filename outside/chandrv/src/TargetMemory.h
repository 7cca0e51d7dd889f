/* The calling process's memory, for requests whose data stays in the caller's buffer. */
#ifndef CHANDRV_TARGET_MEMORY_H
#define CHANDRV_TARGET_MEMORY_H

#include <stdint.h>

/* Both answer nonzero when all n bytes were copied. */
int ReadCallerMemory(uint32_t address, uint8_t* to, uint32_t n);
int WriteCallerMemory(uint32_t address, const uint8_t* from, uint32_t n);

#endif
