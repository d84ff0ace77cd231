// The parsed file last seen at a path, kept while the file's stamp stays the same, so that the
// reads of one paragraph parse the file once. Shared by every store in the process; safe to use
// from several threads.
#pragma once

#include "FileRead.h"
#include "ProfileDocument.h"

#include <memory>
#include <string>

namespace velmora::document_cache {

// The document of the file as it is now; nullptr when there is no readable file (the reason in
// `why` when given). The document shares the bytes read; nothing is copied.
std::shared_ptr<const ProfileDocument> current(const std::string& path, ReadFailure* why = nullptr);
// Drops what is kept for `path` (after a write of ours).
void forget(const std::string& path);

} // namespace velmora::document_cache
