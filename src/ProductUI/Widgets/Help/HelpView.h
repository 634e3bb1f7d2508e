#pragma once
// The help window's content: on the window colour a sidebar 250 wide with the search field over the
// topic list, a hairline, and the page of the shown topic on the card colour, its text at most 560 wide.
// The list and the page follow the model as it changes; a page is replaced as a whole when its topic
// or content changes, so a new page starts at its top. A query that leaves no topic shows a page that
// says so.
#include <QSize>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Help/HelpBlock.h"
#include "ProductUI/Models/Help/HelpTopic.h"
#include "QuorvelCore/Concurrency/Observers.h"

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace quorvel {

class HelpModel;
class HelpTopicButtonView;
class LibrarySearchFieldView;

class HelpView final : public QWidget {
 public:
  static constexpr QSize initialSize{800, 580};
  static constexpr QSize minimumSize{640, 530};
  static constexpr int sidebarWidth = 250;
  static constexpr int pageColumnWidth = 560;

  explicit HelpView(std::shared_ptr<HelpModel> model, QWidget* parent = nullptr);
  ~HelpView() override;

  LibrarySearchFieldView* searchField() const { return field_; }
  QWidget* sidebar() const { return sidebar_; }
  // In the list's order.
  const std::vector<HelpTopicButtonView*>& topicRows() const { return rows_; }
  // The page now shown.
  QScrollArea* page() const { return page_; }
  // The page's column of title and blocks, or of the no-topic texts.
  QWidget* pageColumn() const { return pageColumn_; }

 private:
  struct ShownPage {
    std::optional<HelpTopic> topic;
    std::vector<HelpBlock> blocks;
    // The trimmed query the no-topic page names.
    std::string unmatched;

    bool operator==(const ShownPage&) const = default;
  };

  void showTopics();
  void showSelection();
  void showPage();
  QWidget* makePageColumn(const ShownPage& page, QWidget* parent) const;

  std::shared_ptr<HelpModel> model_;
  QWidget* sidebar_ = nullptr;
  LibrarySearchFieldView* field_ = nullptr;
  QVBoxLayout* rowsLayout_ = nullptr;
  std::vector<HelpTopicButtonView*> rows_;
  std::vector<HelpTopic> listed_;
  QHBoxLayout* row_ = nullptr;
  QScrollArea* page_ = nullptr;
  QWidget* pageColumn_ = nullptr;
  std::optional<ShownPage> shownPage_;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
