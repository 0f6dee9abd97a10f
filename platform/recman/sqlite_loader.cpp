// The database engine is loaded when a program first opens a record-manager
// file, not at every program start: most programs of a chain never open one,
// and loading it costs each of them its thousands of symbols (the library is
// bound at once). These functions stand for the engine's in the platform
// library and call into it once it is loaded. A function of the engine used
// without one here is simply linked to the engine as before.
#include <dlfcn.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr const char* kEngineLibrary = "libsqlite3.so.0";

struct Engine {
  bool loaded = false;
// clang-format off
#define KST_ENGINE_FUNCTIONS(X)                                                              \
  X(bind_blob) X(bind_int64) X(bind_null) X(busy_handler) X(busy_timeout) X(clear_bindings) X(close_v2)      \
  X(column_blob) X(column_bytes) X(column_int64) X(column_type) X(db_readonly) X(errcode)    \
  X(errstr) X(exec) X(filename_database) X(finalize) X(free) X(get_autocommit)    \
  X(open_v2) X(prepare_v2) X(prepare_v3) X(reset) X(step) X(vfs_find) X(vfs_register)
  // clang-format on
#define KST_ENGINE_POINTER(name) decltype(&::sqlite3_##name) name = nullptr;
  KST_ENGINE_FUNCTIONS(KST_ENGINE_POINTER)
};

const Engine& Loaded() {
  static const Engine engine = [] {
    Engine e;
    void* library = dlopen(kEngineLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      std::fprintf(stderr, "kst: the record manager's database engine cannot be loaded: %s\n",
                   dlerror());
      return e;
    }
    bool all = true;
#define KST_ENGINE_BIND(name)                                                    \
  e.name = reinterpret_cast<decltype(e.name)>(dlsym(library, "sqlite3_" #name)); \
  all = all && e.name;
    KST_ENGINE_FUNCTIONS(KST_ENGINE_BIND)
    e.loaded = all;
    return e;
  }();
  return engine;
}

}  // namespace

// A file opens only once the engine is there; every other call comes after an
// open that succeeded (but for closing a handle that never opened, and asking
// why not).
extern "C" {

int sqlite3_open_v2(const char* filename, sqlite3** db, int flags, const char* vfs) {
  if (!Loaded().loaded) {
    *db = nullptr;
    return SQLITE_CANTOPEN;
  }
  return Loaded().open_v2(filename, db, flags, vfs);
}
int sqlite3_close_v2(sqlite3* db) {
  return db && Loaded().loaded ? Loaded().close_v2(db) : SQLITE_OK;
}
const char* sqlite3_errstr(int code) {
  return Loaded().loaded ? Loaded().errstr(code) : "the database engine cannot be loaded";
}
int sqlite3_bind_blob(sqlite3_stmt* s, int i, const void* p, int n, void (*d)(void*)) {
  return Loaded().bind_blob(s, i, p, n, d);
}
int sqlite3_bind_int64(sqlite3_stmt* s, int i, sqlite3_int64 v) {
  return Loaded().bind_int64(s, i, v);
}
int sqlite3_bind_null(sqlite3_stmt* s, int i) {
  return Loaded().bind_null(s, i);
}
int sqlite3_busy_handler(sqlite3* db, int (*handler)(void*, int), void* argument) {
  return Loaded().busy_handler(db, handler, argument);
}
int sqlite3_busy_timeout(sqlite3* db, int ms) {
  return Loaded().busy_timeout(db, ms);
}
int sqlite3_clear_bindings(sqlite3_stmt* s) {
  return Loaded().clear_bindings(s);
}
const void* sqlite3_column_blob(sqlite3_stmt* s, int c) {
  return Loaded().column_blob(s, c);
}
int sqlite3_column_bytes(sqlite3_stmt* s, int c) {
  return Loaded().column_bytes(s, c);
}
sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* s, int c) {
  return Loaded().column_int64(s, c);
}
int sqlite3_column_type(sqlite3_stmt* s, int c) {
  return Loaded().column_type(s, c);
}
int sqlite3_db_readonly(sqlite3* db, const char* name) {
  return Loaded().db_readonly(db, name);
}
int sqlite3_errcode(sqlite3* db) {
  return Loaded().errcode(db);
}
int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**),
                 void* argument, char** message) {
  return Loaded().exec(db, sql, callback, argument, message);
}
int sqlite3_finalize(sqlite3_stmt* s) {
  return s ? Loaded().finalize(s) : SQLITE_OK;
}
void sqlite3_free(void* p) {
  if (p) Loaded().free(p);
}
int sqlite3_get_autocommit(sqlite3* db) {
  return Loaded().get_autocommit(db);
}
int sqlite3_prepare_v2(sqlite3* db, const char* sql, int n, sqlite3_stmt** s, const char** tail) {
  return Loaded().prepare_v2(db, sql, n, s, tail);
}
int sqlite3_prepare_v3(sqlite3* db, const char* sql, int n, unsigned int flags, sqlite3_stmt** s,
                       const char** tail) {
  return Loaded().prepare_v3(db, sql, n, flags, s, tail);
}
int sqlite3_reset(sqlite3_stmt* s) {
  return s ? Loaded().reset(s) : SQLITE_OK;
}
int sqlite3_step(sqlite3_stmt* s) {
  return Loaded().step(s);
}
const char* sqlite3_filename_database(sqlite3_filename name) {
  return Loaded().filename_database(name);
}
// The file layer is looked up as a database is first opened: the engine is
// loaded then.
sqlite3_vfs* sqlite3_vfs_find(const char* name) {
  return Loaded().loaded ? Loaded().vfs_find(name) : nullptr;
}
int sqlite3_vfs_register(sqlite3_vfs* vfs, int makeDefault) {
  return Loaded().loaded ? Loaded().vfs_register(vfs, makeDefault) : SQLITE_ERROR;
}

}  // extern "C"
