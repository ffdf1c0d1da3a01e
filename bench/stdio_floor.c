/* The least a program can do with the I/O of a run of packet-filter: it copies the two input
   files to standard output with fopen, fread and fwrite, then waits for one character with
   getchar. bench/run.sh measures packet-filter's whole run against it. */

#include <stdio.h>

static void copy(const char* path, char* buffer, size_t size) {
  FILE* file = fopen(path, "r");
  size_t got = 0;
  if (file == NULL) return;
  while ((got = fread(buffer, 1, size, file)) > 0) fwrite(buffer, 1, got, stdout);
  fclose(file);
}

int main(void) {
  static char buffer[1 << 16];
  copy("c:\\kivconfg.txt", buffer, sizeof buffer);
  copy("c:\\kivinput.txt", buffer, sizeof buffer);
  fflush(stdout);
  getchar();
  return 0;
}
