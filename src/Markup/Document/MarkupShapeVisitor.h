#pragma once
// One lambda per shape payload, for std::visit over MarkupShape::value.
namespace quorvel {

template <class... Handlers>
struct MarkupShapeVisitor : Handlers... {
  using Handlers::operator()...;
};
// Spelled out for compilers without deduction for aggregates.
template <class... Handlers>
MarkupShapeVisitor(Handlers...) -> MarkupShapeVisitor<Handlers...>;

}  // namespace quorvel
