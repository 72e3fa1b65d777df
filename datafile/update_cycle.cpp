/*
 * Brings the counts of one group into its data file under a lock. Stored counts are first merged
 * into the records in memory and the result is then committed, so the records change before it is
 * known whether the file can be written. A snapshot taken beforehand allows a failure to be undone
 * or the cycle to be run again.
 */
#include "datafile/update_cycle.h"

#include "datafile/commit.h"
#include "datafile/lock_file.h"
#include "datafile/merge.h"
#include "datafile/reader.h"
#include "datafile/snapshot.h"
#include "datafile/stream.h"
#include "platform/platform.h"
#include "runtime/heap.h"
#include "runtime/module_record.h"

namespace zel {
namespace {

error_code merge_stream(input_stream& stream, const module_ref* refs, foreign_list& foreign) {
  uint32_t record_count = 0;
  if (const error_code code = read_file_header(stream, record_count)) return code;
  if (const error_code code = merge_file_records(stream, refs, record_count, foreign)) return code;
  // A wrong end marker shows only now, when the records have already been merged; the snapshot in
  // write_under_lock undoes that.
  return read_end_marker(stream);
}

error_code merge_stored_file(const target_file& target, const module_ref* refs,
                             foreign_list& foreign) {
  // Opened for writing too, or a read-only file would be replaced.
  file_handle file;
  if (!file.open(target.path, platform::open_mode::existing)) {
    return system_failure(error_open, target.path);
  }
  input_stream stream(file, target.buffer);
  const error_code code = merge_stream(stream, refs, foreign);
  if (code == no_error || code == error_out_of_memory) return code;
  return failure(code, target.path, code == error_read ? stream.failure_text() : "");
}

error_code create_data_file(target_file& target, const module_ref* refs) {
  return commit_data_file(target, refs, foreign_list());
}

error_code update_data_file(target_file& target, const module_ref* refs) {
  foreign_list foreign;
  // The stored file is closed again once this returns, which leaves target.buffer free for the
  // commit.
  if (const error_code code = merge_stored_file(target, refs, foreign)) return code;
  return commit_data_file(target, refs, foreign);
}

error_code create_or_update(target_file& target, const module_ref* refs) {
  return target.is_new ? create_data_file(target, refs) : update_data_file(target, refs);
}

error_code write_under_lock(const char* path, const module_ref* refs) {
  const heap_ptr<std::byte> buffer = allocate<std::byte>(stream_buffer_size);
  group_snapshot snapshot(refs);
  // Both come before the data file is touched, so a lack of memory here changes nothing.
  if (!buffer || !snapshot.save()) return error_out_of_memory;

  target_file target = {.path = path,
                        .is_new = platform::is_absent(path),
                        .buffer = stream_buffer(buffer.get(), stream_buffer_size)};
  error_code code = create_or_update(target, refs);
  if (target.rename_refused) {
    // The counts went into the side file, and whoever holds that may not even let it be read.
    snapshot.restore();
    // This pass must start from the saved counts. With 3 in memory and 5 stored, the first pass
    // made 8; merging again without the restore would give 13, or 5 if the counter had been
    // zeroed.
    code = create_or_update(target, refs);
  }
  if (code == no_error) return code;
  // A changed file may already contain the counts, and keeping them would add them twice at the
  // next write. With an unchanged file they are put back for a later one.
  if (target.changed) {
    for (; refs != nullptr; refs = refs->next) clear_module_counters(*refs->record);
  } else {
    snapshot.restore();
  }
  return code;
}

}  // namespace

error_code write_data_file(const char* path, const module_ref* refs) {
  lock_file lock;
  if (const error_code code = lock.acquire(path)) return code;
  if (const error_code code = write_under_lock(path, refs)) return code;
  // An error from here comes after the counts have been stored.
  return lock.release();
}

}  // namespace zel
