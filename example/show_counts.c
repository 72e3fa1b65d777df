/* Prints the counts in the data files that the example wrote; see docs/data-file-format.md. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* Ends the program on a short file, so callers need no check. The bytes are taken as they lie,
   which suits files written in this machine's byte order. */
static uint32_t next_word(FILE* file) {
  uint32_t word;
  if (fread(&word, sizeof word, 1, file) != 1) exit(EXIT_FAILURE);
  return word;
}

static void show_array(FILE* file, const char* label, uint32_t count) {
  if (count == 0) return;
  printf("  %s:", label);
  while (count-- > 0) printf(" %u", next_word(file));
  putchar('\n');
}

static void show_record(FILE* file, const char* path) {
  /* The names are positions in the header, and size, coming last, is the number of words: 10. */
  enum { marker, name_length, stamp, resets, merges, count1, count2, count3, count4, count5, size };
  uint32_t header[size];
  for (int i = 0; i < size; ++i) header[i] = next_word(file);
  printf("%s: ", path);
  for (uint32_t i = 0; i < header[name_length]; ++i) putchar(getc(file));
  printf(", merge_count %u\n", header[merges]);
  show_array(file, "array1", header[count1]);
  show_array(file, "array2", header[count2]);
  /* One count serves two arrays here, as count5 does below. A record with count1 2, count3 2 and
     the rest 0 prints array1, array3a and array3b. */
  show_array(file, "array3a", header[count3]);
  show_array(file, "array3b", header[count3]);
  show_array(file, "array4", header[count4]);
  show_array(file, "array5sum", header[count5]);
  show_array(file, "array5max", header[count5]);
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    FILE* file = fopen(argv[i], "rb");
    /* The record count lies at offset 44, and the first record follows it directly. */
    if (file == NULL || fseek(file, 44, SEEK_SET) != 0) return EXIT_FAILURE;
    for (uint32_t records = next_word(file); records > 0; --records) show_record(file, argv[i]);
    fclose(file);
  }
  return EXIT_SUCCESS;
}
