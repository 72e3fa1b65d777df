/*
 * Sorts the registered records into a linked list of groups, one for each path. A record's path is
 * worked out first, then looked up among the groups, and the record is hung on the group found or
 * made. Only after that is the directory from the environment applied, which can make paths equal
 * and so calls for joining groups. On a failure the partly built list stays well formed, so the
 * caller can free it as usual.
 */
#include "datafile/groups.h"

#include <cstdlib>
#include <utility>

#include "datafile/naming.h"
#include "datafile/text.h"
#include "platform/platform.h"
#include "runtime/heap.h"
#include "runtime/module_record.h"
#include "runtime/run_control.h"

namespace zel {
namespace {

// The group of `path`, put at the front if it is new; null when memory is exhausted.
data_file_group* group_of(data_file_group*& groups, heap_text path) {
  // The path arrives by value: a new group takes it over, and it is freed on return if the group
  // already exists. A null one means that building it ran out of memory.
  if (!path) return nullptr;
  for (data_file_group* group = groups; group != nullptr; group = group->next) {
    if (paths_equal(group->path, path.get())) return group;
  }
  heap_ptr<data_file_group> group = allocate<data_file_group>();
  if (!group) return nullptr;
  *group = {.path = path.release(), .refs = nullptr, .next = groups};
  groups = group.release();
  return groups;
}

error_code add_record(data_file_group*& groups, module_record* record) {
  if (!has_valid_header(*record) || !has_arrays(*record, required_arrays::non_empty)) {
    return bad_record(record->name);
  }
  data_file_group* group = group_of(groups, testcase_path(record->data_file, testcase_name));
  if (group == nullptr) return error_out_of_memory;
  heap_ptr<module_ref> ref = allocate<module_ref>();
  if (!ref) return error_out_of_memory;
  *ref = {.record = record, .next = group->refs};
  // Putting the ref in front is what turns the order of the records around.
  group->refs = ref.release();
  return no_error;
}

// Moves the refs of all later groups of the same path behind those of `group`.
void absorb_equal_groups(data_file_group* group) {
  // Kept across the loop, so the refs already joined are not walked again for the next equal
  // group.
  module_ref** refs_end = &group->refs;
  // `link` is the pointer that leads to the group under inspection, so a group can be unlinked
  // without knowing its predecessor.
  for (data_file_group** link = &group->next; *link != nullptr;) {
    data_file_group* other = *link;
    if (!paths_equal(other->path, group->path)) {
      link = &other->next;
      continue;
    }
    while (*refs_end != nullptr) refs_end = &(*refs_end)->next;
    *refs_end = std::exchange(other->refs, nullptr);
    *link = std::exchange(other->next, nullptr);
    // Its refs and its link were set to null above, so this frees just the one group and its path.
    free_data_file_groups(other);
  }
}

error_code move_to_directory(data_file_group* groups, const char* directory) {
  for (data_file_group* group = groups; group != nullptr; group = group->next) {
    heap_text path = path_in_directory(directory, group->path);
    if (!path) return error_out_of_memory;
    std::free(std::exchange(group->path, path.release()));
  }
  // A second pass, because paths can be compared only once they have all moved: a\x.dat and
  // b\x.dat both become x.dat in the directory.
  for (data_file_group* group = groups; group != nullptr; group = group->next) {
    absorb_equal_groups(group);
  }
  return no_error;
}

}  // namespace

error_code build_data_file_groups(data_file_group*& groups, module_record* records) {
  groups = nullptr;
  heap_text directory;
  if (!platform::read_variable("ZEL_DATA_PATH", directory)) return error_out_of_memory;
  for (module_record* record = records; record != nullptr; record = record->next) {
    if (const error_code code = add_record(groups, record)) return code;
  }
  if (directory && *directory != '\0') {
    if (const error_code code = move_to_directory(groups, directory.get())) return code;
  }
  for (data_file_group* group = groups; group != nullptr; group = group->next) {
    // Comes after the move, which may have joined directory and name with a backslash.
    platform::use_native_separators(group->path);
  }
  return no_error;
}

void free_data_file_groups(data_file_group* groups) {
  while (groups != nullptr) {
    while (groups->refs != nullptr) std::free(std::exchange(groups->refs, groups->refs->next));
    std::free(groups->path);
    // The link is read before the group is freed.
    std::free(std::exchange(groups, groups->next));
  }
}

uint32_t count_refs(const module_ref* refs) {
  uint32_t count = 0;
  for (; refs != nullptr; refs = refs->next) ++count;
  return count;
}

}  // namespace zel
