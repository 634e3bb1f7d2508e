// The help window on the offscreen platform:
//   - the search as a person types it: one more letter of a query pressed in the search field, the topics
//     searched, the list and the page shown and painted; against the same key in a plain window of stock
//     widgets (a line edit, a list and a text view of the same size) that scans the same topics' folded
//     texts for the query's words and shows the first match's page as plain text;
//   - the acknowledgements page with every package the program carries and its licence text, made, laid
//     out and painted, against laying out the same texts in one text document at the page's text width.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/Help/Acknowledgements.h"
#include "ProductUI/Models/Help/HelpContent.h"
#include "ProductUI/Models/Help/HelpModel.h"
#include "ProductUI/Models/Help/HelpSearch.h"
#include "ProductUI/Widgets/Help/BundledResources.h"
#include "ProductUI/Widgets/Help/HelpView.h"
#include "ProductUI/Widgets/Library/LibrarySearchFieldView.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

const std::vector<Acknowledgement>& carriedPackages() {
  static const std::vector<Acknowledgement> packages =
      Acknowledgements::packageAcknowledgements(BundledResources());
  return packages;
}

Task<std::vector<Acknowledgement>> loadCarriedPackages() { co_return carriedPackages(); }

std::shared_ptr<HelpModel> loadedModel(ManualExecutor& main) {
  const auto model = HelpModel::make(
      main, "Quorvel", [] { return ShellShortcuts::defaults(); }, [] { return ShellFolders{"~/P", "~/V"}; },
      &loadCarriedPackages, 24);
  model->begin();
  main.runUntilIdle();
  return model;
}

// Until what a change asked for is on screen: a page made while the window shows appears on the next
// turn, each text takes its height when it gets its width, and a replaced page is deleted.
void settle() {
  for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void press(QLineEdit& field, Qt::Key key, const QString& text) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&field, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(&field, &up);
}

// Words a person looks up, typed letter by letter into an empty field: the first letters match many
// topics and the list shrinks as the word grows, some letters bring another page and some keep it.
// None of them leads to the acknowledgements, whose page "help acknowledgements page" times. Emptying
// the field between words is not timed.
void typeLetterByLetter(benchmark::State& state, QWidget& window, QLineEdit& field) {
  static const QString words[] = {"screenshot", "microphone", "trash", "shortcut", "privacy", "recording"};
  window.resize(HelpView::initialSize);
  window.show();
  settle();
  std::size_t word = 0;
  qsizetype letter = 0;
  for (auto _ : state) {
    const QChar typed = words[word][letter];
    press(field, static_cast<Qt::Key>(Qt::Key_A + (typed.unicode() - u'a')), typed);
    settle();
    if (++letter < words[word].size()) continue;
    state.PauseTiming();
    field.clear();
    settle();
    letter = 0;
    word = (word + 1) % std::size(words);
    state.ResumeTiming();
  }
}

void typeInSearch(benchmark::State& state) {
  ManualExecutor main;
  const auto model = loadedModel(main);
  QWidget window;
  auto* view = new HelpView(model, &window);
  view->resize(HelpView::initialSize);
  typeLetterByLetter(state, window, *view->searchField());
}
BENCHMARK(typeInSearch)->Name("help search key press")->Unit(benchmark::kMillisecond);

// The page of a topic as plain text: the texts of its blocks, one paragraph each.
QString plainPage(HelpTopic topic, const HelpFacts& facts) {
  QString page = QString::fromStdString(HelpContent::title(topic).resolved());
  const auto add = [&page](const std::string& text) { page += "\n\n" + QString::fromStdString(text); };
  for (const HelpBlock& block : HelpContent::blocks(topic, facts)) {
    switch (block.kind) {
      case HelpBlock::Kind::paragraph:
      case HelpBlock::Kind::heading:
      case HelpBlock::Kind::label:
        add(block.text.resolved());
        break;
      case HelpBlock::Kind::steps:
        for (const LocalizedText& step : block.steps) add(step.resolved());
        break;
      case HelpBlock::Kind::shortcut:
        add(block.text.resolved() + (block.keys ? " " + block.keys->text() : std::string()));
        break;
      case HelpBlock::Kind::licence:
        add(HelpContent::line(*block.acknowledgement).resolved());
        add(block.acknowledgement->text);
        break;
    }
  }
  return page;
}

// A search field over a list of titles beside a text view: every edit scans each topic's folded text for
// each of the query's words, lists the matches in topic order and shows the first one's page.
class PlainHelpWindow final : public QWidget {
 public:
  explicit PlainHelpWindow(const HelpFacts& facts) : entries_(HelpSearch::index(facts)) {
    for (const HelpSearchEntry& entry : entries_) pages_.push_back(plainPage(entry.topic, facts));
    auto* row = new QHBoxLayout(this);
    auto* side = new QVBoxLayout;
    field_ = new QLineEdit(this);
    list_ = new QListWidget(this);
    side->addWidget(field_);
    side->addWidget(list_, 1);
    auto* sidebar = new QWidget(this);
    sidebar->setLayout(side);
    sidebar->setFixedWidth(HelpView::sidebarWidth);
    page_ = new QTextBrowser(this);
    row->addWidget(sidebar);
    row->addWidget(page_, 1);
    connect(field_, &QLineEdit::textChanged, this, &PlainHelpWindow::search);
    search(QString());
  }

  QLineEdit& field() { return *field_; }

 private:
  void search(const QString& query) {
    const QStringList words = query.toCaseFolded().split(' ', Qt::SkipEmptyParts);
    std::vector<std::string> folded;
    for (const QString& word : words) folded.push_back(word.toStdString());
    list_->clear();
    std::optional<std::size_t> first;
    for (std::size_t index = 0; index < entries_.size(); ++index) {
      const std::string& text = entries_[index].folded;
      if (!std::ranges::all_of(folded, [&text](const std::string& word) { return text.find(word) != text.npos; })) {
        continue;
      }
      list_->addItem(QString::fromStdString(entries_[index].title));
      if (!first) first = index;
    }
    if (first == shown_) return;
    shown_ = first;
    page_->setPlainText(first ? pages_[*first] : QString());
  }

  std::vector<HelpSearchEntry> entries_;
  std::vector<QString> pages_;
  QLineEdit* field_ = nullptr;
  QListWidget* list_ = nullptr;
  QTextBrowser* page_ = nullptr;
  std::optional<std::size_t> shown_;
};

void typeInPlainSearch(benchmark::State& state) {
  ManualExecutor main;
  PlainHelpWindow window(loadedModel(main)->facts().get());
  typeLetterByLetter(state, window, window.field());
}
BENCHMARK(typeInPlainSearch)->Name("help search key press/reference")->Unit(benchmark::kMillisecond);

void showAcknowledgements(benchmark::State& state) {
  ManualExecutor main;
  const auto model = loadedModel(main);
  QWidget window;
  auto* view = new HelpView(model, &window);
  window.resize(HelpView::initialSize);
  view->resize(HelpView::initialSize);
  window.show();
  QApplication::processEvents();
  for (auto _ : state) {
    model->select(HelpTopic::acknowledgements);
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    state.PauseTiming();
    model->select(HelpTopic::shots);
    settle();
    state.ResumeTiming();
  }
  state.counters["packages"] = double(carriedPackages().size());
}
BENCHMARK(showAcknowledgements)->Name("help acknowledgements page")->Unit(benchmark::kMillisecond);

void layOutInOneDocument(benchmark::State& state) {
  QString texts;
  for (const Acknowledgement& package : carriedPackages()) texts += QString::fromStdString(package.text) + "\n\n";
  // The page's text column less the licence card's padding.
  const int width = HelpView::initialSize.width() - HelpView::sidebarWidth - 1 - 2 * 28 - 2 * 12;
  for (auto _ : state) {
    QTextDocument document;
    document.setDefaultFont(textFont(TextStyle::callout));
    document.setPlainText(texts);
    document.setTextWidth(width);
    benchmark::DoNotOptimize(document.size());
  }
}
BENCHMARK(layOutInOneDocument)->Name("help acknowledgements page/reference")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
