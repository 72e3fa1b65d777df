// The way into the data-file code: groups the records and writes one file after the other.

#include "datafile/groups.h"
#include "datafile/update_cycle.h"
#include "runtime/zelmsnt.h"

int32_t zel_host_append(module_record* records) {
  using namespace zel;
  data_file_group* groups = nullptr;
  error_code code = build_data_file_groups(groups, records);
  for (data_file_group* group = groups; group != nullptr && code == no_error; group = group->next) {
    code = write_data_file(group->path, group->refs);
  }
  free_data_file_groups(groups);
  return code;
}
