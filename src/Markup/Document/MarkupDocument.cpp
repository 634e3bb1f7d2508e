/*
 * Turns a markup document into JSON text and back, and finds annotations by id. encoded() builds a
 * JSON tree from the picture size, the optional crop and the annotations, then dumps it. decoded()
 * parses, checks the version, and only then lets the read functions walk the tree; they report
 * faults by throwing, and decoded() turns those into error values. Writers and readers share their
 * member names and raw value tables, so a change to one side has to be made on the other as well.
 */
#include "Markup/Document/MarkupDocument.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "Markup/Document/MarkupShapeVisitor.h"
#include "QuorvelCore/Json/Json.h"
#include "QuorvelCore/Json/JsonFields.h"
#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {
namespace {

using MarkupJson = nlohmann::json;

// nlohmann::json makes an object from a braced list whose elements are all pairs starting with a
// string, and an array otherwise.
MarkupJson markupPointJson(const MarkupPoint& point) { return {{"x", point.x}, {"y", point.y}}; }

MarkupJson markupRectJson(const MarkupRect& rect) {
  return {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

// Writes `id` and `kind` for any shape, then the members of that kind alone. readMarkupShape()
// picks its branch by `kind` and expects exactly these names.
MarkupJson markupAnnotationJson(const MarkupAnnotation& annotation) {
  MarkupJson object = {{"id", annotation.id.text()}, {"kind", toString(annotation.shape.kind())}};
  std::visit(MarkupShapeVisitor{
                 [&](const MarkupArrow& arrow) {
                   object["from"] = markupPointJson(arrow.from);
                   object["to"] = markupPointJson(arrow.to);
                   object["color"] = toString(arrow.color);
                   object["width"] = arrow.width;
                 },
                 [&](const MarkupBox& box) {
                   object["rect"] = markupRectJson(box.rect);
                   object["color"] = toString(box.color);
                   object["width"] = box.width;
                 },
                 [&](const MarkupText& text) {
                   object["origin"] = markupPointJson(text.origin);
                   object["text"] = text.text;
                   object["color"] = toString(text.color);
                   object["size"] = text.size;
                 },
                 [&](const MarkupHighlight& stroke) {
                   // Made as an array explicitly: a default value is null, and a stroke without
                   // points would then be written as null, which the reader refuses.
                   MarkupJson points = MarkupJson::array();
                   for (const MarkupPoint& point : stroke.points) points.push_back(markupPointJson(point));
                   object["points"] = std::move(points);
                   object["color"] = toString(stroke.color);
                   object["width"] = stroke.width;
                 },
                 [&](const MarkupPixelate& pixelate) {
                   object["rect"] = markupRectJson(pixelate.rect);
                   object["block"] = pixelate.block;
                 },
             },
             annotation.shape.value);
  return object;
}

// Reading throws nlohmann::json exceptions for every fault; decoded() turns each into `malformed`.
const MarkupJson& markupObjectMember(const MarkupJson& object, std::string_view key) {
  const MarkupJson& value = JsonFields::member(object, key);
  JsonFields::requireObject(value, key);
  return value;
}

// Takes the parent object and the key of the point within it, unlike readMarkupRect(), which takes
// the rectangle object itself.
MarkupPoint readMarkupPoint(const MarkupJson& object, std::string_view key) {
  const MarkupJson& point = markupObjectMember(object, key);
  return {JsonFields::number(point, "x"), JsonFields::number(point, "y")};
}

MarkupRect readMarkupRect(const MarkupJson& rect) {
  return {JsonFields::number(rect, "x"), JsonFields::number(rect, "y"), JsonFields::number(rect, "width"),
          JsonFields::number(rect, "height")};
}

// Looks the text up in the table that toString() writes from, so a new colour needs an entry only
// there.
MarkupColor readMarkupColor(const MarkupJson& object) {
  return RawValueJson::read(JsonFields::member(object, "color"), markupColorRawValues, "colour");
}

// `kind` is read first because it decides which other members are looked up. The braces fill the
// shapes by position, so the reads have to keep the order of the fields.
MarkupShape readMarkupShape(const MarkupJson& object) {
  const MarkupShapeKind kind = RawValueJson::read(JsonFields::member(object, "kind"), markupShapeKindRawValues, "kind");
  switch (kind) {
    case MarkupShapeKind::arrow:
      return {MarkupArrow{readMarkupPoint(object, "from"), readMarkupPoint(object, "to"), readMarkupColor(object),
                          JsonFields::number(object, "width")}};
    case MarkupShapeKind::box:
      return {MarkupBox{readMarkupRect(markupObjectMember(object, "rect")), readMarkupColor(object),
                        JsonFields::number(object, "width")}};
    case MarkupShapeKind::text:
      return {MarkupText{readMarkupPoint(object, "origin"), JsonFields::text(object, "text"), readMarkupColor(object),
                         JsonFields::number(object, "size")}};
    case MarkupShapeKind::highlighter: {
      const MarkupJson& points = JsonFields::member(object, "points");
      // Iterating would not catch this: nlohmann::json loops over null as if it were empty and
      // over an object's values as if they were elements.
      if (!points.is_array()) throw MarkupJson::type_error::create(302, "points is not an array", &points);
      MarkupHighlight stroke;
      stroke.points.reserve(points.size());
      for (const MarkupJson& point : points) {
        JsonFields::requireObject(point, "point");
        stroke.points.push_back({JsonFields::number(point, "x"), JsonFields::number(point, "y")});
      }
      stroke.color = readMarkupColor(object);
      stroke.width = JsonFields::number(object, "width");
      return {std::move(stroke)};
    }
    case MarkupShapeKind::pixelate:
      return {MarkupPixelate{readMarkupRect(markupObjectMember(object, "rect")), JsonFields::integer(object, "block")}};
  }
  // Ends the path for a kind that matches no case, so the function cannot run off its end without
  // a shape.
  throw MarkupJson::type_error::create(302, "unknown kind", &object);
}

MarkupAnnotation readMarkupAnnotation(const MarkupJson& object) {
  JsonFields::requireObject(object, "annotation");
  const std::string idText = JsonFields::text(object, "id");
  const auto id = Uuid::parse(idText);
  // Thrown as one of the JSON library's own exceptions because decoded() catches only those;
  // another type would escape to its caller.
  if (!id) throw MarkupJson::type_error::create(302, "id is not a UUID", &object);
  return {*id, readMarkupShape(object)};
}

// Expects an object whose version decoded() has already accepted. The picture size comes first
// since the document is constructed from it. One bad annotation throws and so rejects the whole
// document; nothing is skipped.
MarkupDocument readMarkupDocument(const MarkupJson& top) {
  const MarkupJson& pictureJson = markupObjectMember(top, "picture");
  MarkupDocument document(
      MarkupPixelSize{JsonFields::integer(pictureJson, "width"), JsonFields::integer(pictureJson, "height")});
  // encoded() leaves `crop` out when there is none, so a missing member is no fault here, while a
  // missing `annotations` is.
  if (const MarkupJson* crop = JsonFields::optionalMember(top, "crop")) {
    JsonFields::requireObject(*crop, "crop");
    document.crop = MarkupPixelRect{JsonFields::integer(*crop, "x"), JsonFields::integer(*crop, "y"),
                                    JsonFields::integer(*crop, "width"), JsonFields::integer(*crop, "height")};
  }
  const MarkupJson& annotations = JsonFields::member(top, "annotations");
  if (!annotations.is_array()) throw MarkupJson::type_error::create(302, "annotations is not an array", &annotations);
  document.annotations.reserve(annotations.size());
  for (const MarkupJson& annotation : annotations) document.annotations.push_back(readMarkupAnnotation(annotation));
  return document;
}

}  // namespace

// Searches in list order and gives the first match, or null. The pointer leads into `annotations`,
// so adding, removing or reordering entries can make it dangle or point to another annotation.
const MarkupAnnotation* MarkupDocument::annotation(const Uuid& id) const {
  const auto found = std::ranges::find(annotations, id, &MarkupAnnotation::id);
  return found == annotations.end() ? nullptr : &*found;
}

Expected<std::string, MarkupDocumentError> MarkupDocument::encoded() const {
  // Writes the version the document holds, not currentVersion; decoded() takes the text back only
  // if the two are equal.
  MarkupJson top = {{"version", version}, {"picture", {{"width", picture.width}, {"height", picture.height}}}};
  if (crop) top["crop"] = {{"x", crop->x}, {"y", crop->y}, {"width", crop->width}, {"height", crop->height}};
  // Starts as an array so that a document without annotations gets an empty list, which passes the
  // reader's array check.
  MarkupJson list = MarkupJson::array();
  for (const MarkupAnnotation& each : annotations) list.push_back(markupAnnotationJson(each));
  top["annotations"] = std::move(list);
  auto text = Json::dump(top, {.pretty = true, .escapeSlashes = false});
  // A tree that cannot be dumped gives the same error as unreadable input, and no partial text.
  if (!text) return unexpected(MarkupDocumentError::malformed());
  return std::move(*text);
}

Expected<MarkupDocument, MarkupDocumentError> MarkupDocument::decoded(std::string_view bytes) {
  const auto parsed = Json::parse(bytes);
  // Testing for an object here makes the find() below meaningful and lets readMarkupDocument()
  // look up members directly.
  if (!parsed || !parsed->is_object()) return unexpected(MarkupDocumentError::malformed());
  const auto versionField = parsed->find("version");
  if (versionField == parsed->end()) return unexpected(MarkupDocumentError::malformed());
  const std::optional<std::int64_t> version = Json::readInteger<std::int64_t>(*versionField);
  if (!version) return unexpected(MarkupDocumentError::malformed());
  // Compared before anything else is read, so that a document with another version number is
  // reported with that number, even if its other members would not be understood and would count
  // as malformed.
  if (*version != currentVersion) return unexpected(MarkupDocumentError::unsupportedVersion(*version));
  try {
    MarkupDocument document = readMarkupDocument(*parsed);
    // Reading accepts any integers, so the range is checked afterwards: a picture of 0 by 600 is
    // malformed.
    if (document.picture.width <= 0 || document.picture.height <= 0) {
      return unexpected(MarkupDocumentError::malformed());
    }
    return document;
  } catch (const nlohmann::json::exception&) {
    return unexpected(MarkupDocumentError::malformed());
  }
}

}  // namespace quorvel
