/*
 * Accepts each entry by rvalue reference and returns without reading it.
 */
#include "mode_null_facet.h"

namespace vorlec {

void ModeNullFacet::log_it(LogEntry&&) {}

}  // namespace vorlec
