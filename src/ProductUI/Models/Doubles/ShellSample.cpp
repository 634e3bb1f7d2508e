/*
 * Supplies the shell's sample values from function-local statics: each is built on the first call
 * and then returned by reference, so callers share one object that lives until static objects are
 * destroyed at exit.
 */
#include "ProductUI/Models/Doubles/ShellSample.h"

#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel::ShellSample {

const std::string& productName() {
  static const std::string name = ProductIdentity::placeholder().name;
  return name;
}

const Acknowledgement& acknowledgement() {
  static const Acknowledgement sample{
      .id = "sample-kit",
      .name = "Sample Kit",
      .kind = Acknowledgement::Kind::library,
      .version = "2.1",
      .licence = "MIT",
      .source = "https://example.org/sample-kit",
      .appliesTo = {"screenshots"},
      .text = "Permission is granted to use, copy and change this sample kit, free of charge.",
  };
  return sample;
}

}  // namespace quorvel::ShellSample
