#pragma once
// The host's (Unix) name of a path that a Windows test uses, for judging tools that run natively.
#include <string>

namespace testkit {

std::string HostPath(const std::string& path);

} // namespace testkit
