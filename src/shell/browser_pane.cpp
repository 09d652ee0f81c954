#include "shell/browser_pane.h"

#include "browser/dictionary_tree.h"
#include "browser/node_keys.h"
#include "browser/schema_tree.h"
#include "browser/table_reference.h"
#include "browser/tree_nodes.h"
#include "browser/whole_node_texts.h"
#include "dbaccess/dialect.h"
#include "platform/twips.h"
#include "query/frm_query.h"
#include "shell/left_pane_geometry.h"
#include "support/report_error.h"

#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace tsn {

using browser::TreeNodes;

namespace {

// The pane's measures, in twips.
constexpr double kTreeLeft = 40;
constexpr double kTreeTop = 360;
constexpr double kTreeHeightMargin = 500;
constexpr double kTreeWidthMargin = 200;
constexpr double kTabWidthMargin = 100;
constexpr double kNarrowestPane = 1935;
// Below this the tab captions would no longer be read with ease; they are elided instead.
constexpr qreal kSmallestCaptionPoints = 7;

// The three captions must be read side by side in a pane of 3660 twips; the styles' usual
// padding leaves no room for them, so the tabs get a narrower one.
class CompactTabStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return std::min(QProxyStyle::pixelMetric(metric, option, widget), 10);
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

bool isOpenable(const QTreeWidgetItem* node)
{
    const QString tag = node ? TreeNodes::tag(node) : QString();
    return tag == QLatin1String(browser::tags::kTable) ||
           tag == QLatin1String(browser::tags::kView);
}

} // namespace

BrowserPane::BrowserPane(BrowserHost& host, Gateway& gateway, QWidget* parent, QMenu* popup1)
    : QObject(parent), host_(host), gateway_(gateway), popup1_(popup1)
{
    buildBrowserPane(parent);
    wireBrowserCommands();
}

BrowserPane::~BrowserPane() = default;

void BrowserPane::buildBrowserPane(QWidget* parent)
{
    picLeft_ = new QWidget(parent);
    picLeft_->setObjectName(QStringLiteral("picLeft"));
    picLeft_->installEventFilter(this);
    tabLeft_ = new QTabWidget(picLeft_);
    tabLeft_->setObjectName(QStringLiteral("tabLeft"));
    tabLeft_->setAccessibleName(QObject::tr("Object browser"));
    QTabBar* bar = tabLeft_->tabBar();
    auto* style = new CompactTabStyle(QStyleFactory::create(tabLeft_->style()->name()));
    style->setParent(bar);
    bar->setStyle(style);
    bar->setUsesScrollButtons(false);
    bar->setElideMode(Qt::ElideRight);
    bar->setExpanding(false);

    // The trees stand in the tab control itself, at fixed places, not in its pages: the pages
    // are empty and the selected tab shows its tree.
    auto addTree = [this](const char* name, const QString& caption) {
        auto* tree = new QTreeWidget(tabLeft_);
        tree->setObjectName(QString::fromLatin1(name));
        tree->setHeaderHidden(true);
        tree->setAccessibleName(caption);
        browser::showWholeNodeTexts(tree);
        auto* page = new QWidget;
        page->setAccessibleName(caption);
        tabLeft_->addTab(page, caption);
        return tree;
    };
    trvObjects_ = addTree("trvObjects", QObject::tr("Schema Objects"));
    trvDictionary_ = addTree("trvDictionary", QObject::tr("Dictionary"));
    trvQueries_ = addTree("trvQueries", QObject::tr("Favorites"));
    for (QTreeWidget* tree : {trvObjects_, trvDictionary_}) {
        // A right click neither selects nor opens Qt's own menu: the release shows ours, for
        // the node that was selected before.
        tree->setContextMenuPolicy(Qt::PreventContextMenu);
        tree->viewport()->installEventFilter(this);
    }
    showTreeOfTab(tabLeft_->currentIndex());

    picVBar_ = new QWidget(parent);
    picVBar_->setObjectName(QStringLiteral("picVBar"));
    picVBar_->setCursor(Qt::SizeHorCursor);
    picVBar_->setFixedWidth(twips::toPixels(left_pane::kSplitterWidth, picLeft_));
    picVBar_->installEventFilter(this);

    schemaTree_ = std::make_unique<browser::SchemaTree>(trvObjects_, keyCounter_, gateway_);
    dictionaryTree_ = std::make_unique<browser::DictionaryTree>(trvDictionary_, gateway_);
    schemaTree_->setLoadEnded([this](const QString& key) {
        if (!refreshAwaiting_.isEmpty() && key == refreshAwaiting_) {
            refreshAwaiting_.clear();
            refreshNext();
        }
    });
}

void BrowserPane::wireBrowserCommands()
{
    connect(tabLeft_, &QTabWidget::currentChanged, this,
            [this](int index) { leftTabClicked(index); });
    connect(trvObjects_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        if (!databaseFree()) {
            // It opens when the user asks again, with what the database has then.
            const QSignalBlocker quiet(trvObjects_);
            node->setExpanded(false);
            return;
        }
        reportFailures("MDIMain.trvObjects_Expand", [&] { Expand_Node(node); });
    });
    connect(trvObjects_, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { schemaTree_->Collapse_Node(node); });
}

void BrowserPane::showTreeOfTab(int index)
{
    QTreeWidget* const trees[] = {trvObjects_, trvDictionary_, trvQueries_};
    for (int i = 0; i < 3; ++i) {
        QTreeWidget* tree = trees[i];
        tree->setVisible(i == index);
        if (i == index)
            tree->raise();
    }
}

void BrowserPane::leftTabClicked(int index)
{
    showTreeOfTab(index);
    // A list that could not load now loads at the next selection of its tab.
    if (dictionaryTree_->loadsOnTabSelection(index, host_.Connected()) && databaseFree())
        Load_Dictionary();
}

bool BrowserPane::databaseFree()
{
    if (!host_.databaseBusy())
        return true;
    host_.setPanelText(4, QStringLiteral("A query is running. Try again when it has finished."));
    return false;
}

void BrowserPane::Set_Unique_Key(QTreeWidgetItem* node)
{
    schemaTree_->Set_Unique_Key(node);
}

void BrowserPane::Initialise_Schema_Tree()
{
    schemaTree_->Initialise_Schema_Tree();
}

void BrowserPane::Expand_Node(QTreeWidgetItem* node)
{
    schemaTree_->Expand_Node(node);
}

void BrowserPane::Load_Dictionary()
{
    dictionaryTree_->Load_Dictionary();
}

void BrowserPane::Open_Table(QTreeWidget* tree)
{
    reportFailures("MDIMain.Open_Table", [this, tree] {
        const QTreeWidgetItem* node = TreeNodes::of(tree).SelectedItem();
        if (!node)
            return;
        frmQuery* query = host_.New_Query();
        if (!query)
            return; // New_Query has shown its own report.
        // A schema node holds the object's own name, which only the server's rule keeps intact.
        // The dictionary lists its views by their Oracle names, and every server here answers
        // those written unquoted (PostgreSQL folds USER_TABLES to its user_tables), so they
        // follow Oracle's rule wherever the program is connected.
        const Dialect* dialect = host_.currentDialect();
        const browser::NameRule rule =
            tree == trvDictionary_ ? browser::NameRule::Oracle
                                   : browser::nameRuleFor(dialect ? dialect->name() : QString());
        query->setScriptText(QStringLiteral("SELECT * FROM ") +
                             browser::tableReference(node->text(0), rule));
        query->setWindowTitle(QStringLiteral("Query - Untitled") +
                              QString::number(host_.untitledCounter()));
        query->setFileName(QString());
        query->setUnSavedChanges(false);
        query->Run_Queries();
    });
}

void BrowserPane::Refresh_Browser()
{
    // Every step that fails is skipped, without a word.
    QWidget* focused = picLeft_->window()->focusWidget();
    if (focused == trvObjects_ && !databaseFree())
        return;
    if (focused == trvObjects_) {
        QStringList expanded;
        try {
            for (const QTreeWidgetItem* node : TreeNodes::of(trvObjects_).all())
                if (node->isExpanded())
                    expanded << TreeNodes::key(node);
        } catch (...) {
        }
        refreshKeys_ = expanded;
        refreshAwaiting_.clear();
        refreshNext();
    } else if (focused == trvQueries_) {
        try {
            host_.Initialise_Query_Tree();
        } catch (...) {
        }
    }
}

void BrowserPane::refreshNext()
{
    // One folder after the other: a reloaded folder has new nodes under new keys, so what was
    // expanded below it is gone by the time its turn comes, and is skipped.
    while (!refreshKeys_.isEmpty()) {
        const QString key = refreshKeys_.takeFirst();
        try {
            QTreeWidgetItem* node = TreeNodes::of(trvObjects_).find(key);
            if (!node)
                continue;
            Expand_Node(node);
            if (schemaTree_->loading(node)) {
                refreshAwaiting_ = key;
                return;
            }
        } catch (...) {
        }
    }
}

bool BrowserPane::loading() const
{
    return schemaTree_->loading() || dictionaryTree_->loading();
}

void BrowserPane::connectionLost()
{
    refreshKeys_.clear();
    refreshAwaiting_.clear();
    schemaTree_->dropLoads();
    dictionaryTree_->dropLoad();
}

void BrowserPane::Show_Browser(bool visible)
{
    reportFailures("MDIMain.Show_Browser", [this, visible] {
        if (!visible) {
            picVBar_->hide();
            picLeft_->hide();
            return;
        }
        picVBar_->show();
        picLeft_->show();
        // The bar stands at the pane's right edge, so both go to 3660.
        setPaneWidth(left_pane::kShownWidth);
    });
}

void BrowserPane::setPaneWidth(double width)
{
    picLeft_->setFixedWidth(twips::toPixels(width, picLeft_));
    // At once, not at the next turn of the event loop: the next mouse move of a drag measures
    // from the width this one set.
    if (QLayout* row = picLeft_->parentWidget()->layout())
        row->activate();
}

void BrowserPane::dragSplitterTo(int x)
{
    const double wanted =
        twips::fromPixels(picLeft_->width(), picLeft_) + twips::fromPixels(x, picLeft_);
    setPaneWidth(wanted > kNarrowestPane ? wanted : kNarrowestPane);
}

void BrowserPane::layOutLeftPane()
{
    // Each measure on its own: one that cannot be set (a pane smaller than its margins) is
    // skipped and the others still are.
    const double paneWidth = twips::fromPixels(picLeft_->width(), picLeft_);
    const double paneHeight = twips::fromPixels(picLeft_->height(), picLeft_);
    const double treeWidth = paneWidth - kTreeWidthMargin;
    const double treeHeight = paneHeight - kTreeHeightMargin;
    for (QTreeWidget* tree : {trvObjects_, trvDictionary_, trvQueries_}) {
        tree->move(twips::toPixels(kTreeLeft, picLeft_), twips::toPixels(kTreeTop, picLeft_));
        if (treeHeight >= 0)
            tree->resize(tree->width(), twips::toPixels(treeHeight, picLeft_));
        if (treeWidth >= 0)
            tree->resize(twips::toPixels(treeWidth, picLeft_), tree->height());
    }
    const double tabWidth = paneWidth - kTabWidthMargin;
    if (tabWidth >= 0)
        tabLeft_->resize(twips::toPixels(tabWidth, picLeft_), tabLeft_->height());
    fitTabCaptions();
    host_.leftPaneLaidOut();
}

void BrowserPane::fitTabCaptions()
{
    // The largest font, up to the pane's own, at which all three captions stand side by side.
    QTabBar* bar = tabLeft_->tabBar();
    QFont font = tabLeft_->font();
    const qreal largest = font.pointSizeF();
    for (qreal size = largest; size >= kSmallestCaptionPoints; size -= 0.5) {
        font.setPointSizeF(size);
        bar->setFont(font);
        if (bar->sizeHint().width() <= tabLeft_->width())
            return;
    }
}

bool BrowserPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picLeft_) {
        if (event->type() == QEvent::Resize)
            layOutLeftPane();
        return QObject::eventFilter(watched, event);
    }
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    if (!mouse)
        return QObject::eventFilter(watched, event);
    const auto* m = static_cast<QMouseEvent*>(event);

    if (watched == picVBar_) {
        if (type == QEvent::MouseButtonPress)
            splitterDragging_ = true;
        else if (type == QEvent::MouseButtonRelease)
            splitterDragging_ = false;
        else if (type == QEvent::MouseMove && splitterDragging_)
            dragSplitterTo(qRound(m->position().x()));
        return QObject::eventFilter(watched, event);
    }

    QTreeWidget* tree = trvObjects_->viewport() == watched      ? trvObjects_
                        : trvDictionary_->viewport() == watched ? trvDictionary_
                                                                : nullptr;
    if (!tree)
        return QObject::eventFilter(watched, event);
    if (m->button() == Qt::RightButton) {
        if (type == QEvent::MouseButtonRelease) {
            const QTreeWidgetItem* selected = TreeNodes::of(tree).SelectedItem();
            if (tree == trvDictionary_ || isOpenable(selected))
                popup1_->popup(m->globalPosition().toPoint());
        } else {
            tree->setFocus(Qt::MouseFocusReason);
        }
        return true;
    }
    if (type == QEvent::MouseButtonDblClick && m->button() == Qt::LeftButton) {
        // The tree still expands or collapses the node afterwards, as on any double-click.
        if (tree == trvDictionary_ || isOpenable(TreeNodes::of(tree).SelectedItem()))
            Open_Table(tree);
    }
    return QObject::eventFilter(watched, event);
}

QString BrowserPane::helpStandIn(const QWidget* widget) const
{
    // The left pane's tab bar stands for the tree of its selected tab.
    if (widget != tabLeft_ || tabLeft_->currentIndex() < 0)
        return QString();
    const QTreeWidget* trees[] = {trvObjects_, trvDictionary_, trvQueries_};
    return trees[qBound(0, tabLeft_->currentIndex(), 2)]->objectName();
}

} // namespace tsn
