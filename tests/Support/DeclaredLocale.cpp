// Every test program takes the locale its environment names before the first test, as the application
// does when its Qt application is made, numbers kept in C as the application keeps them. A test declared
// to run in a person's locale is given the locales the build made through LOCPATH; should glibc not find
// it there, the process would stay in C without a word and the test would test nothing of the locale, so
// the program ends instead, naming what was asked for. Any other test runs in whatever locale the
// environment gives, as the application would: a LANG naming a locale this machine lacks leaves it in C.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "QuorvelCore/Product/NumberLocale.h"

namespace {

const char* variableOrUnset(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "unset";
}

class DeclaredLocale final : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::setlocale(LC_ALL, "") == nullptr && std::getenv("LOCPATH") != nullptr) {
      std::fprintf(stderr,
                   "the declared locale cannot be set (LC_ALL %s, LANG %s, LOCPATH %s): the tests would run in C "
                   "instead\n",
                   variableOrUnset("LC_ALL"), variableOrUnset("LANG"), variableOrUnset("LOCPATH"));
      std::fflush(stderr);
      std::abort();
    }
    quorvel::NumberLocale::useC();
  }
};

[[maybe_unused]] ::testing::Environment* const declaredLocale = ::testing::AddGlobalTestEnvironment(new DeclaredLocale);

}  // namespace
