#pragma once
// Marks what database.dll offers: exported while the library is built, imported by its callers.
#if defined(DATABASE_BUILD)
#define DATABASE_API __declspec(dllexport)
#else
#define DATABASE_API __declspec(dllimport)
#endif
