// The driver manager's settings library (libodbcinst), which the SQLite ODBC
// driver calls to read its data source, keeps what it read of the ini files
// until the process ends. The leak checker of sanitized builds is told to
// pass over memory that this library allocated, so that leaks of our own code
// still fail the tests. The library is kept loaded for the whole run, so that
// the checker can still name it when it reports at exit (otherwise it is
// unloaded with the driver at disconnect).

#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() { return "leak:libodbcinst.so\n"; }

namespace {

const bool kOdbcinstKeptLoaded = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE) != nullptr;

}  // namespace
