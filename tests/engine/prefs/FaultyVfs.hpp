#pragma once

#include <sqlite3.h>

#include <cstddef>

// While alive, the default SQLite file layer: it passes everything to the platform's own and
// fails on demand the way SQLite fails on a read-only file, in a read-only folder or on a full
// disk. Permissions cannot show those when the tests run as root, nor can a real disk be
// filled. Connections opened on `kRealVfs` bypass it, as another program would.
class FaultyVfs {
 public:
  static constexpr const char* kRealVfs = "unix";

  struct Faults {
    // The database opens read-only, as when its permissions forbid writing.
    bool readOnlyFile = false;
    // No file can be created or deleted beside the database, the shared-memory file included.
    bool readOnlyFolder = false;
    // Every write fails with SQLITE_FULL, and the shared-memory file cannot grow.
    bool diskFull = false;
    // Every write fails with SQLITE_IOERR_WRITE.
    bool ioError = false;
  };

  FaultyVfs();
  ~FaultyVfs();
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  Faults faults;
  // Writes refused because of `faults`.
  std::size_t refusedWrites = 0;

 private:
  sqlite3_vfs vfs_{};
  sqlite3_vfs* real_ = nullptr;
};
