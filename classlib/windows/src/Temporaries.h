#pragma once
// The thread's temporary objects that wrap handles owned by others, ended at idle time.
namespace classlib {

void DeleteTemporaryDCs();

} // namespace classlib
