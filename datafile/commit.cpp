/*
 * Writes the new content of a data file by one of two routes: through a side file that is renamed
 * over it, or straight into the file. Both routes put a stream with the target's buffer on an open
 * file and run the same writing code, so the content does not depend on the route. The flags in
 * the target carry the outcome back to the caller, including the wish to have the next attempt go
 * in place.
 */
#include "datafile/commit.h"

#include <cerrno>

#include "datafile/side_file.h"
#include "datafile/writer.h"
#include "platform/platform.h"

namespace zel {
namespace {

using platform::open_mode;

error_code write_content(output_stream& stream, const module_ref* refs,
                         const foreign_list& foreign) {
  // The count goes ahead of the records, so it must match what the next two calls write: 3 refs
  // and 2 foreign records give 5.
  const uint32_t record_count = count_refs(refs) + foreign.count;
  if (const error_code code = write_file_header(stream, record_count)) return code;
  if (const error_code code = write_group_records(stream, refs)) return code;
  if (const error_code code = write_record_list(stream, foreign.records)) return code;
  return write_end_marker(stream);
}

// The failure to open or to rename a file.
error_code placing_failure(const target_file& target) {
  return system_failure(target.is_new ? error_create : error_write, target.path);
}

error_code write_and_close(const target_file& target, output_stream& stream, const module_ref* refs,
                           const foreign_list& foreign) {
  if (const error_code code = write_content(stream, refs, foreign)) {
    return system_failure(code, target.path);
  }
  return stream.close() ? no_error : system_failure(error_close, target.path);
}

error_code write_in_place(target_file& target, const module_ref* refs,
                          const foreign_list& foreign) {
  file_handle file;
  if (!file.open(target.path, target.is_new ? open_mode::create : open_mode::existing)) {
    return placing_failure(target);
  }
  output_stream stream(file, target.buffer);
  const error_code code = write_and_close(target, stream, refs, foreign);
  // Read after the stream is finished, whether that went well or not, since a failed write may
  // still have put bytes in the file.
  target.changed = stream.reached_file();
  if (code != no_error && target.is_new) {
    // Half a new file would only make every later write fail.
    file.close();
    // With the new file gone, none of its content is left. If the removal fails, `changed` keeps
    // what the stream reported.
    if (platform::remove_target(target.path)) target.changed = false;
  }
  return code;
}

}  // namespace

error_code commit_data_file(target_file& target, const module_ref* refs,
                            const foreign_list& foreign) {
  if (target.rename_refused) return write_in_place(target, refs, foreign);
  side_file side(target.path);
  if (side.path() == nullptr) return error_out_of_memory;
  if (!platform::is_replaceable(target.path) || !side.create(target.is_new)) {
    // A shortage is reported and not answered by writing in place, where it could strike again
    // with the stored content half overwritten.
    if (platform::is_resource_failure(errno)) return placing_failure(target);
    side.discard();
    return write_in_place(target, refs, foreign);
  }
  output_stream stream(side.file(), target.buffer);
  if (const error_code code = write_and_close(target, stream, refs, foreign)) return code;
  if (!side.replace_data_file()) {
    if (platform::is_resource_failure(errno)) return placing_failure(target);
    // Going in place right here would store zeros, because the counters were zeroed on their way
    // into the side file.
    target.rename_refused = true;
    return error_write;
  }
  target.changed = true;
  return no_error;
}

}  // namespace zel
