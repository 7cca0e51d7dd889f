// What only the Windows build shows: the exports by number that callers import, and tables on
// read-only media.
#include "DbfWriter.h"
#include "TestContext.h"

#include "testkit/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using testkit::TempDir;

// Each call is looked up twice: its address as linked into this test, and the DLL's export of the
// same number. The array's order is therefore the contract. Entry i stands for ordinal i + 1, so
// xbInitContext must be 1, xbOpenTable 4 and xbReleaseContext 33; moving or inserting an entry
// shifts the number expected of every later one.
TEST(Windows, CallsAreExportedByTheirOrdinals)
{
    // GetModuleHandleA neither loads the DLL nor adds a reference, so it must already be in the
    // process through the test's own imports, and nothing is freed afterwards.
    HMODULE dll = GetModuleHandleA("xbtables.dll");
    ASSERT_NE(dll, nullptr);
    // The import library resolves by number: each call's address is the export of its ordinal.
    const void* calls[] = {
        reinterpret_cast<const void*>(&xbInitContext),
        reinterpret_cast<const void*>(&xbCloseAll),
        reinterpret_cast<const void*>(&xbSetError),
        reinterpret_cast<const void*>(&xbOpenTable),
        reinterpret_cast<const void*>(&xbCreateTable),
        reinterpret_cast<const void*>(&xbInspectTable),
        reinterpret_cast<const void*>(&xbFieldByName),
        reinterpret_cast<const void*>(&xbOpenIndex),
        reinterpret_cast<const void*>(&xbCreateIndex),
        reinterpret_cast<const void*>(&xbTagByName),
        reinterpret_cast<const void*>(&xbSelectTag),
        reinterpret_cast<const void*>(&xbSelectedTag),
        reinterpret_cast<const void*>(&xbSeek),
        reinterpret_cast<const void*>(&xbFieldByNumber),
        reinterpret_cast<const void*>(&xbFieldText),
        reinterpret_cast<const void*>(&xbFieldInteger),
        reinterpret_cast<const void*>(&xbCopyText),
        reinterpret_cast<const void*>(&xbStartAppend),
        reinterpret_cast<const void*>(&xbBlankRecord),
        reinterpret_cast<const void*>(&xbAssignText),
        reinterpret_cast<const void*>(&xbAssignLong),
        reinterpret_cast<const void*>(&xbAppend),
        reinterpret_cast<const void*>(&xbEndWrite),
        reinterpret_cast<const void*>(&xbDiscardTable),
        reinterpret_cast<const void*>(&xbCloseTable),
        reinterpret_cast<const void*>(&xbGoToTop),
        reinterpret_cast<const void*>(&xbGoToRecord),
        reinterpret_cast<const void*>(&xbSkip),
        reinterpret_cast<const void*>(&xbRecordCount),
        reinterpret_cast<const void*>(&xbSeekLength),
        reinterpret_cast<const void*>(&xbMemoLength),
        reinterpret_cast<const void*>(&xbMemoPointer),
        reinterpret_cast<const void*>(&xbReleaseContext),
    };
    for (size_t i = 0; i < sizeof calls / sizeof calls[0]; ++i) {
        // MAKEINTRESOURCEA puts the number where a name pointer would go; GetProcAddress takes
        // such a small value as an ordinal.
        FARPROC byNumber = GetProcAddress(dll, MAKEINTRESOURCEA(i + 1));
        EXPECT_EQ(reinterpret_cast<const void*>(byNumber), calls[i]) << "ordinal " << i + 1;
    }
    // The array has 33 entries, so 34 is the first number past them; a further export needs a new
    // entry and a higher bound here.
    EXPECT_EQ(GetProcAddress(dll, MAKEINTRESOURCEA(34)), nullptr);
    EXPECT_EQ(GetProcAddress(dll, "xbOpenTable"), nullptr) << "callers import by number, not by name";
}

TEST(Windows, ATableThatRefusesWritingReadsAndRefusesWrites)
{
    // Read-only media refuse an open for writing. Wine run by root writes to read-only files, so
    // another handle that denies writing stands in for the medium: the open for writing fails in
    // the same way, and the table must open for reading.
    TempDir dir;
    DbfWriter dbf({{"MPFILE", 'C', 10}, {"MPBITMP", 'M', 10}});
    FptWriter fpt;
    dbf.Add({"123000", MemoRef(fpt.Add("BMmemo"))});
    std::string path = dir.Write("MPBMP.DBF", dbf.Bytes());
    dir.Write("MPBMP.FPT", fpt.Bytes());
    const std::string before = testkit::ReadFile(path);
    // Sharing only reading makes any later open that asks for write access fail while this handle
    // lives. It is taken after both files are written and the bytes read.
    HANDLE guard = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(guard, INVALID_HANDLE_VALUE);
    {
        // The inner scope ends the context, and with it xbCloseAll, while the guard is still held.
        TestContext ctx;
        XB_TABLE* t = xbOpenTable(ctx.Get(), path.c_str());
        ASSERT_NE(t, nullptr) << ctx.Error();
        XB_FIELD* memo = xbFieldByName(t, "MPBITMP");
        // "BMmemo" has six characters.
        EXPECT_EQ(xbMemoLength(memo), 6);
        EXPECT_EQ(FieldText(t, "MPFILE"), "123000    ");

        // The refusal is expected from xbEndWrite, not from the assignment.
        xbAssignText(xbFieldByName(t, "MPFILE"), "changed");
        EXPECT_EQ(xbEndWrite(t), XB_ERR_READONLY);
        EXPECT_EQ(FieldText(t, "MPFILE"), "123000    ") << "the record shows what the file holds";
        ctx.Clear();
        // Starting an append succeeds; xbAppend is what refuses, and the count stays at 1.
        ASSERT_EQ(xbStartAppend(t, 0), XB_OK);
        EXPECT_EQ(xbAppend(t), XB_ERR_READONLY);
        EXPECT_EQ(xbRecordCount(t), 1);
        EXPECT_EQ(xbCloseTable(t), XB_OK);
    }
    CloseHandle(guard);
    // Comparing the whole table file also catches a changed header, not just changed records.
    EXPECT_EQ(testkit::ReadFile(path), before);
}
