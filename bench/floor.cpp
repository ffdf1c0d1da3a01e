// The least a program can do that holds a long token: it reads the file named by its argument
// into one buffer of the file's size, left uninitialised, and writes the buffer to standard
// output. bench/run.sh measures packet-filter's echo of one long field against it.

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) return 1;
  const long size = std::ftell(file);
  if (size < 0) return 1;
  std::rewind(file);
  const auto bytes = static_cast<std::size_t>(size);
  const std::unique_ptr<char[]> buffer(new char[bytes]);
  const std::size_t got = std::fread(buffer.get(), 1, bytes, file);
  std::fwrite(buffer.get(), 1, got, stdout);
  std::fclose(file);
  return 0;
}
