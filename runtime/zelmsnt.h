/* zelmsnt: the run-time library that instrumented programs count with.
 *
 * A module registers its counter arrays once and then counts in them. The library adds the counts
 * to the module's data file when the process ends, when the library is unloaded, and on request.
 *
 * Threads. The library takes no locks and uses no atomic operations. Call everything but zel_inc,
 * zel_dec and zel_condition from one thread at a time. Threads that bump one counter at the same
 * moment can lose updates, and what is counted while a write is under way can be lost.
 *
 * Fatal errors. Where a function "ends the process", it prints a numbered message on standard
 * error and calls exit. Counts that were not yet written are dropped. In the DLL this is the exit
 * of msvcrt.dll, for zel_quit too: the exit handlers of a host with another C runtime do not run.
 */
#ifndef ZELMSNT_H
#define ZELMSNT_H

#include <stdint.h>

#if !defined(_WIN32)
#define ZEL_API __attribute__((visibility("default")))
#elif defined(zelmsnt_EXPORTS)
#define ZEL_API __declspec(dllexport)
#else
#define ZEL_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" { /* Every function is cdecl. */
#endif

/* One instrumented module and its counters. */
typedef struct module_record {
  const char* name;      /* Key of the stored counts: 1 to 261 characters. */
  const char* data_file; /* Path of the data file; not empty. */
  uint32_t stamp;       /* Not 0. Counts stored under another stamp or other lengths are dropped. */
  uint32_t reset_count; /* How often stored counts were dropped. */
  uint32_t merge_count; /* How often stored counts were merged since then. */
  uint32_t count1;      /* Words in array1; not 0. */
  uint32_t count2;      /* Words in array2. */
  uint32_t count3;      /* Words in array3a, and in array3b. */
  uint32_t count4;      /* Words in array4. */
  uint32_t count5;      /* Words in array5sum, and in array5max. */
  uint32_t* array1;     /* array1 to array4 merge by addition that stops at 0xFFFFFFFF. */
  uint32_t* array2;
  uint32_t* array3a;
  uint32_t* array3b;
  uint32_t* array4;
  uint32_t* array5sum;        /* Merges by addition that wraps. */
  int32_t* array5max;         /* Merges by keeping the larger value. */
  struct module_record* next; /* Belongs to the library once the record is registered. */
} module_record;

/* Registers a record that the caller owns and zeroes its counters. The record, its texts and its
 * arrays must stay valid until the final write. No array may be null, even one of length 0.
 * `next` may hold anything, but null spares a search of the registry. A record that is registered
 * already is left as it is, but only while its `next` is untouched: filling the record in again
 * corrupts the registry, so that other modules' counts are lost or the process hangs. A null or
 * invalid record ends the process (error 15, status 1). */
ZEL_API void zel_register_module(module_record* record);

/* Registers a module whose record and zeroed arrays the library allocates and never frees. The
 * texts are copied. Each array's address, null for a length of 0, is stored through its
 * out-pointer; no out-pointer may be null. Invalid arguments (error 15) and exhausted memory
 * (error 9) end the process with status 1. */
ZEL_API void zel_register_module2(const char* name, const char* data_file, uint32_t stamp,
                                  uint32_t count1, uint32_t count2, uint32_t count3,
                                  uint32_t count4, uint32_t count5, uint32_t** array1_out,
                                  uint32_t** array2_out, uint32_t** array3a_out,
                                  uint32_t** array3b_out, uint32_t** array4_out,
                                  uint32_t** array5sum_out, int32_t** array5max_out);

/* Zeroes the counters of every registered module. Touches no file. */
ZEL_API void zel_init(void);

/* Adds 1 to the counter unless it holds 0xFFFFFFFF, and returns its new value. */
ZEL_API uint32_t zel_inc(uint32_t* counter);

/* Subtracts 1 from the counter; 0 wraps to 0xFFFFFFFF. */
ZEL_API void zel_dec(uint32_t* counter);

/* Counts like zel_inc in if_true[index] or, when the condition is 0, in if_false[index]. Returns
 * the condition unchanged. The index is not checked. */
ZEL_API int32_t zel_condition(uint32_t* if_true, uint32_t* if_false, int32_t index,
                              int32_t condition);

/* Adds the counts of every registered module to its data file and zeroes them. Does nothing while
 * another call is under way. A failure ends the process with status 2. */
ZEL_API void zel_append_all(void);

/* Calls zel_append_all, then makes `name` the test case of all later writes: it and ".dat" replace
 * the last four characters of each data-file path (a shorter path is kept whole). The name is
 * copied and not examined; empty or null means no test case. More than 32 characters end the
 * process (error 17, status 1). */
ZEL_API void zel_set_testcase(const char* name);

/* Ends the process with status 0, without a message and without writing. */
ZEL_API void zel_quit(void);

/* Does nothing and returns 0. */
ZEL_API int32_t zel_host_init(void);

/* Adds the counts of the records linked through `next`, registered or not, to their data files and
 * zeroes them. An array of length 0 may be null. Returns 0 or the first error's code; it prints
 * nothing and never ends the process. An invalid record (error 15) is refused before any file is
 * touched. After any failure the call may be repeated without doubling a count: the records of a
 * file that has changed are zero, and all others are as they were. */
ZEL_API int32_t zel_host_append(module_record* records);

/* Returns the message for an error code, filled in with the details of the latest failure and
 * ending in a newline. The next message overwrites the text. */
ZEL_API const char* zel_error_make_message(int32_t code);

/* Storage for the instrumented code, which the library never touches. At load the arrays are zero,
 * zel_curf_tp points at zel_curf_start[1] and zel_curf_maxtp at zel_curf_elapsed[1]. */
extern ZEL_API uint32_t zel_curf_start[2];
extern ZEL_API uint32_t zel_curf_elapsed[2];
extern ZEL_API uint32_t* zel_curf_tp;
extern ZEL_API uint32_t* zel_curf_maxtp;

#ifdef __cplusplus
}
#endif

#endif /* ZELMSNT_H */
