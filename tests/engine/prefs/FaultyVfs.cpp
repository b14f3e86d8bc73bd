/*
 * Wraps the platform's SQLite VFS in a layer that can pretend the disk is full, writes fail, or a
 * file or folder is read-only. The constructor registers a modified copy of the platform's VFS as
 * the default; xOpen then opens the platform's file behind ours and installs kMethods, whose
 * functions forward to it. The faults are read through active at each call, so a test can switch
 * them while a database is open.
 */
#include "FaultyVfs.hpp"

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

// The callbacks are plain functions that find the faults through this pointer, so only one
// FaultyVfs can be in effect at a time.
FaultyVfs* active = nullptr;
sqlite3_vfs* realVfs = nullptr;

// An open file of the faulty layer; the platform's own file follows it in the same allocation.
struct FaultyFile {
  // Has to stay the first member: SQLite passes a sqlite3_file pointer, which is cast to
  // FaultyFile.
  sqlite3_file base;
  sqlite3_file* real;
  // Valid until xClose, as SQLite promises for the name passed to xOpen.
  const char* name;
};

sqlite3_file* real(sqlite3_file* file) {
  return reinterpret_cast<FaultyFile*>(file)->real;
}

bool exists(const std::string& path) {
  std::error_code ec;
  // The overload with an error code reports a failed lookup as false and does not throw through
  // SQLite's C code.
  return std::filesystem::exists(path, ec);
}

int writeFault() {
  // A full disk wins when both faults are set.
  if (active->faults.diskFull) return SQLITE_FULL;
  if (active->faults.ioError) return SQLITE_IOERR_WRITE;
  return SQLITE_OK;
}

int xClose(sqlite3_file* file) {
  const int rc = real(file)->pMethods ? real(file)->pMethods->xClose(real(file)) : SQLITE_OK;
  file->pMethods = nullptr;
  return rc;
}
int xRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
  return real(file)->pMethods->xRead(real(file), out, amount, offset);
}
int xWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  if (const int rc = writeFault(); rc != SQLITE_OK) {
    // Only writes refused here are counted, not failures from xOpen, xDelete or xShmMap.
    ++active->refusedWrites;
    return rc;
  }
  return real(file)->pMethods->xWrite(real(file), data, amount, offset);
}
int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
  return real(file)->pMethods->xTruncate(real(file), size);
}
int xSync(sqlite3_file* file, int flags) {
  return real(file)->pMethods->xSync(real(file), flags);
}
int xFileSize(sqlite3_file* file, sqlite3_int64* size) {
  return real(file)->pMethods->xFileSize(real(file), size);
}
int xLock(sqlite3_file* file, int level) {
  return real(file)->pMethods->xLock(real(file), level);
}
int xUnlock(sqlite3_file* file, int level) {
  return real(file)->pMethods->xUnlock(real(file), level);
}
int xCheckReservedLock(sqlite3_file* file, int* out) {
  return real(file)->pMethods->xCheckReservedLock(real(file), out);
}
int xFileControl(sqlite3_file* file, int op, void* arg) {
  return real(file)->pMethods->xFileControl(real(file), op, arg);
}
int xSectorSize(sqlite3_file* file) {
  return real(file)->pMethods->xSectorSize(real(file));
}
int xDeviceCharacteristics(sqlite3_file* file) {
  return real(file)->pMethods->xDeviceCharacteristics(real(file));
}
// The shared-memory file cannot be created in a read-only folder, nor grown on a full disk.
int xShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** out) {
  const std::string shm = std::string(reinterpret_cast<FaultyFile*>(file)->name) + "-shm";
  if (active->faults.readOnlyFolder && !exists(shm)) return SQLITE_READONLY_CANTINIT;
  if (active->faults.diskFull) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(shm, ec);
    // Regions the file already covers can still be mapped. Page 1 with a pageSize of 32768 needs 2
    // * 32768 = 65536 bytes, and a missing file sets ec and is refused as well.
    if (ec || size < static_cast<std::uintmax_t>(page + 1) * static_cast<std::uintmax_t>(pageSize))
      return SQLITE_IOERR_SHMSIZE;
  }
  return real(file)->pMethods->xShmMap(real(file), page, pageSize, extend, out);
}
int xShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}
void xShmBarrier(sqlite3_file* file) {
  real(file)->pMethods->xShmBarrier(real(file));
}
int xShmUnmap(sqlite3_file* file, int deleteFlag) {
  return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}
int xFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return real(file)->pMethods->xFetch(real(file), offset, amount, out);
}
int xUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return real(file)->pMethods->xUnfetch(real(file), offset, page);
}

// The leading 3 is the interface version; it tells SQLite that the shared-memory functions and
// xFetch and xUnfetch may be called, so the platform's file has to offer them too.
const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* faulty = reinterpret_cast<FaultyFile*>(file);
  // SQLite calls xClose on a file whose pMethods is set, even if opening failed. It stays null on
  // the early returns below and is filled in only after the platform's open succeeds.
  faulty->base.pMethods = nullptr;
  faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
  faulty->real->pMethods = nullptr;
  faulty->name = name;
  const FaultyVfs::Faults& faults = active->faults;
  // The platform layer's answer when a new file cannot be created in the folder.
  if (name && faults.readOnlyFolder && (flags & SQLITE_OPEN_CREATE) && !exists(name))
    return SQLITE_READONLY_DIRECTORY;
  // What the platform layer does when the file refuses to open for writing.
  if (name && faults.readOnlyFile && (flags & SQLITE_OPEN_MAIN_DB) &&
      (flags & SQLITE_OPEN_READWRITE))
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  // The platform gets its own VFS, not ours, and reports through outFlags how the file was really
  // opened, which is how SQLite learns of a switch to read-only.
  const int rc = realVfs->xOpen(realVfs, name, faulty->real, flags, outFlags);
  if (rc == SQLITE_OK) faulty->base.pMethods = &kMethods;
  return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
  if (active->faults.readOnlyFolder) return SQLITE_IOERR_DELETE;
  return realVfs->xDelete(realVfs, name, syncDir);
}

}  // namespace

FaultyVfs::FaultyVfs() {
  real_ = sqlite3_vfs_find(kRealVfs);
  realVfs = real_;
  active = this;
  // Copying keeps the platform's other functions and its private data, so whatever is not replaced
  // below works unchanged. pNext belongs to SQLite's list of registered VFSs and is cleared.
  vfs_ = *real_;
  vfs_.pNext = nullptr;
  vfs_.zName = "faulty";
  // SQLite allocates this many bytes for each file, enough for FaultyFile and the platform's file
  // right behind it.
  vfs_.szOsFile = static_cast<int>(sizeof(FaultyFile)) + real_->szOsFile;
  vfs_.xOpen = xOpen;
  vfs_.xDelete = xDelete;
  sqlite3_vfs_register(&vfs_, 1);
}

FaultyVfs::~FaultyVfs() {
  // Connections opened through this layer must be closed by now: their callbacks go through
  // active, which becomes null. Registering the platform's VFS again makes it the default for
  // later ones.
  sqlite3_vfs_unregister(&vfs_);
  sqlite3_vfs_register(real_, 1);
  active = nullptr;
}
