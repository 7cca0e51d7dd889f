// Threads of the library: started by run-time class, suspended, with a priority; InitInstance, Run
// and ExitInstance on the thread itself; objects that delete themselves there.
#include <windows.h>

#include <classlib/CDC.h>
#include <classlib/CWinThread.h>
#include <classlib/CWnd.h>
#include <classlib/Gdi.h>
#include <classlib/core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <malloc.h>

namespace {

// The worker thread fills this in and the test reads it, so the fields are atomic. A thread id of
// 0 means that step has not run, as no thread has that id. The event is manual-reset and starts
// unsignalled.
struct Record {
    std::atomic<DWORD> initThread {0};
    std::atomic<DWORD> exitThread {0};
    std::atomic<DWORD> deletedOnThread {0};
    std::atomic<int> runs {0};
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~Record() { CloseHandle(done); }
};
// Must point to a living Record until the worker's destructor has finished, because that
// destructor still writes through it.
Record* g_record = nullptr;
bool g_refuseStart = false;

// Posts itself a quit with code 5 from its loop's first idle time.
class CWorker : public CWinThread {
    DECLARE_DYNCREATE(CWorker)
public:
    ~CWorker() override
    {
        // The id is stored before the event is set, so whoever wakes on the event finds it in
        // place.
        g_record->deletedOnThread = GetCurrentThreadId();
        SetEvent(g_record->done);
    }
    BOOL InitInstance() override
    {
        g_record->initThread = GetCurrentThreadId();
        if (g_refuseStart)
            return FALSE;
        // The quit waits in this thread's own queue until the loop in Run fetches it. Its wParam,
        // 5, is the exit code the test expects when the start is accepted.
        PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 5, 0);
        return TRUE;
    }
    int Run() override
    {
        // Counted so that the test can tell a loop that was skipped from one that ended at once.
        ++g_record->runs;
        return CWinThread::Run();
    }
    int ExitInstance() override
    {
        g_record->exitThread = GetCurrentThreadId();
        // 9 differs from the 5 of the posted quit, so the exit code alone shows which way the
        // thread went.
        return g_refuseStart ? 9 : CWinThread::ExitInstance();
    }
};
IMPLEMENT_DYNCREATE(CWorker, CWinThread)

TEST(Thread, StartedByClassRunsItsStepsOnItselfAndDeletesItselfThere)
{
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "InitInstance refuses" : "InitInstance accepts");
        Record record;
        g_record = &record;
        g_refuseStart = refuse;
        // Started suspended so that the handle and id can be taken while the object surely exists.
        CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CWorker), THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(thread, nullptr);
        ASSERT_TRUE(thread->IsKindOf(RUNTIME_CLASS(CWorker)));
        // Suspended: nothing has run yet, and the priority is in place before anything does.
        EXPECT_EQ(WaitForSingleObject(record.done, 200), WAIT_TIMEOUT);
        EXPECT_EQ(record.initThread.load(), 0u);
        EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
        HANDLE handle = nullptr;
        // The thread object deletes itself at its end, so its m_hThread cannot be relied on after
        // the resume. The test's own duplicate stays valid for the wait and for the exit code.
        ASSERT_TRUE(DuplicateHandle(
            GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &handle, 0, FALSE, DUPLICATE_SAME_ACCESS));
        // Read before ResumeThread; afterwards the object may be gone at any moment.
        const DWORD id = thread->m_nThreadID;
        thread->ResumeThread();
        // Waits for the thread itself and not for the event, which is set while the thread is
        // still running and has no exit code yet.
        ASSERT_EQ(WaitForSingleObject(handle, 10000), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeThread(handle, &code);
        CloseHandle(handle);
        EXPECT_EQ(record.initThread.load(), id);
        EXPECT_EQ(record.exitThread.load(), id);
        EXPECT_EQ(record.deletedOnThread.load(), id);
        // A refused start skips Run but still goes through ExitInstance and the destructor.
        EXPECT_EQ(record.runs.load(), refuse ? 0 : 1);
        EXPECT_EQ(code, refuse ? 9u : 5u);
    }
    g_record = nullptr;
}

UINT CountTo(LPVOID p)
{
    auto* value = static_cast<std::atomic<int>*>(p);
    for (int i = 0; i < 1000; ++i)
        ++*value;
    return 77;
}

TEST(Thread, APlainFunctionThreadEndsWithItsResult)
{
    std::atomic<int> value {0};
    CWinThread* thread = AfxBeginThread(&CountTo, &value, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    // Set while the thread is suspended, so that it cannot end first. The object then outlives its
    // thread, m_hThread can be used directly below, and the test has to delete the object itself.
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread->m_hThread, &code);
    EXPECT_EQ(code, 77u);
    EXPECT_EQ(value.load(), 1000);
    delete thread;
}

TEST(Thread, AClassThatIsNoThreadIsRefused)
{
    // CObject's run-time class does not derive from CWinThread, so no thread can be made from it;
    // a null class gets the same null result.
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CObject)), nullptr);
    EXPECT_EQ(AfxBeginThread(nullptr), nullptr);
}

// Wraps handles that it does not own on its thread, as any window code does, then ends.
class CHandleUser : public CWinThread {
    DECLARE_DYNCREATE(CHandleUser)
public:
    BOOL InitInstance() override
    {
        CWnd::FromHandle(GetDesktopWindow());
        CGdiObject::FromHandle(GetStockObject(BLACK_PEN));
        CDC::FromHandle(GetDC(nullptr));
        PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, 0);
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(CHandleUser, CWinThread)

// The library's per-thread wrappers go with each thread, and leave the heap whole however many
// threads have come and gone.
TEST(Thread, ThreadsThatWrappedHandlesEndWithTheHeapWhole)
{
    for (int i = 0; i < 12; ++i) {
        CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CHandleUser), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(thread, nullptr);
        HANDLE handle = nullptr;
        ASSERT_TRUE(DuplicateHandle(
            GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &handle, 0, FALSE, DUPLICATE_SAME_ACCESS));
        thread->ResumeThread();
        ASSERT_EQ(WaitForSingleObject(handle, 10000), WAIT_OBJECT_0);
        CloseHandle(handle);
        // Checked after each thread has fully ended, so a failure names the first round that
        // damaged the heap.
        ASSERT_EQ(_heapchk(), _HEAPOK) << "after thread " << i;
    }
    EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
}

} // namespace
