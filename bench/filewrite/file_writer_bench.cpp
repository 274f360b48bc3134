// Saving speed: a result of a few sizes written through CFileWriter, replacing
// a file, in place over a hard-linked one and in the batch front end's pieces,
// beside a plain open-write-fsync of the same bytes. /dev/shm is a file on the
// page cache only; /tmp is whatever the machine's temporary folder is on.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "filewrite/file_writer.h"

namespace grinmark {
namespace {

enum class EWay { kPlainWrite, kReplace, kReplaceInPieces, kInPlace };

// Deterministic bytes of size: lines of Japanese text.
std::string Result(std::size_t size) {
  const std::string line = "吾輩は猫である。名前はまだ無い。\r\n";
  std::string bytes;
  bytes.reserve(size);
  while (bytes.size() < size) bytes += line;
  bytes.resize(size);
  return bytes;
}

void BM_Save(benchmark::State& state, EWay way, const char* folder) {
  if (!std::filesystem::is_directory(folder)) {
    state.SkipWithError("no such folder");
    return;
  }
  const std::string bytes = Result(static_cast<std::size_t>(state.range(0)));
  const std::string path = std::string(folder) + "/grinmark-bench-" + std::to_string(::getpid());
  const std::string other = path + ".link";
  { std::ofstream(path, std::ios::binary) << "old"; }
  if (way == EWay::kInPlace) std::filesystem::create_hard_link(path, other);
  constexpr std::size_t kPiece = std::size_t(256) << 10;  // the batch front end's piece size
  for (auto _ : state) {
    switch (way) {
      case EWay::kPlainWrite: {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0 ||
            ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0) {
          state.SkipWithError("plain write failed");
        }
        ::close(fd);
        break;
      }
      case EWay::kReplace:
      case EWay::kInPlace:
        CFileWriter::ReplaceFileContents(path, bytes);
        break;
      case EWay::kReplaceInPieces: {
        CFileWriter writer(path);
        for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
          writer.Write(std::string_view(bytes).substr(at, kPiece));
        }
        writer.Commit();
        break;
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
  std::filesystem::remove(path);
  std::filesystem::remove(other);
}

#define GRINMARK_SAVE_BENCH(name, way, folder)  \
  BENCHMARK_CAPTURE(BM_Save, name, way, folder) \
      ->Arg(1 << 20)                            \
      ->Arg(16 << 20)                           \
      ->Arg(256 << 20)                          \
      ->UseRealTime()

GRINMARK_SAVE_BENCH(plain_write_shm, EWay::kPlainWrite, "/dev/shm");
GRINMARK_SAVE_BENCH(replace_shm, EWay::kReplace, "/dev/shm");
GRINMARK_SAVE_BENCH(replace_in_pieces_shm, EWay::kReplaceInPieces, "/dev/shm");
GRINMARK_SAVE_BENCH(in_place_shm, EWay::kInPlace, "/dev/shm");
// On a disk fsync waits for the device; smaller sizes keep the run short.
BENCHMARK_CAPTURE(BM_Save, plain_write_tmp, EWay::kPlainWrite, "/tmp")
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Save, replace_tmp, EWay::kReplace, "/tmp")
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->UseRealTime();

}  // namespace
}  // namespace grinmark

BENCHMARK_MAIN();
