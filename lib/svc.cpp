#include "svc.h"

namespace ordinex {

namespace {

// Holders with static storage that is never destroyed (see the header). Only App, which
// knows the services' types, destroys what they hold.
template <typename T>
std::unique_ptr<T>& holder() {
  return *new std::unique_ptr<T>();
}

}  // namespace

std::unique_ptr<Cfg>& svc::cfg = holder<Cfg>();
std::unique_ptr<AppStatus>& svc::status = holder<AppStatus>();
std::unique_ptr<Model>& svc::model = holder<Model>();
std::unique_ptr<Controller>& svc::ctlr = holder<Controller>();
std::unique_ptr<View>& svc::view = holder<View>();
std::unique_ptr<VerTester>& svc::ver = holder<VerTester>();

}  // namespace ordinex
