#include "framework/text/Completion.h"

#include <QListView>
#include <QRegularExpression>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

QString escaped(const QString &text)
{
    QString result;
    result.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (QStringLiteral("\\+(){}[]^$.*|?!").contains(c))
            result += QLatin1Char('\\');
        result += c;
    }
    return result;
}

bool endsWithMatch(const QString &text, const QString &expression)
{
    const QRegularExpression pattern(expression + QLatin1Char('$'));
    return pattern.isValid() && pattern.match(text).hasMatch();
}

} // namespace

Completion::Completion(QString completion, QString prefixRegEx)
    : m_prefixRegEx(std::move(prefixRegEx))
    , m_completion(std::move(completion))
{ }

QList<std::pair<QString, QString>> Completion::buildPatterns() const
{
    QList<std::pair<QString, QString>> pairs {{m_prefixRegEx, m_prefixRegEx}};
    for (qsizetype k = 1; k <= m_completion.size(); ++k) {
        const QString typed = m_completion.left(k);
        pairs.append({m_prefixRegEx + escaped(typed), m_prefixRegEx + typed});
    }
    return pairs;
}

bool Completion::fits(const QString &textBeforeCaret) const
{
    const QList<std::pair<QString, QString>> pairs = buildPatterns();
    return std::any_of(pairs.cbegin(), pairs.cend(),
        [&textBeforeCaret](const auto &pair) { return endsWithMatch(textBeforeCaret, pair.first); });
}

QString Completion::insertion(const QString &textBeforeCaret) const
{
    const QList<std::pair<QString, QString>> pairs = buildPatterns();
    // The longest typed part first.
    for (qsizetype k = pairs.size() - 1; k >= 0; --k) {
        if (endsWithMatch(textBeforeCaret, pairs.at(k).first))
            return m_completion.sliced(k);
    }
    return {};
}

void CompletionController::registerCompletion(std::shared_ptr<Completion> completion)
{
    if (completion)
        m_completions.append(std::move(completion));
}

void CompletionController::clear()
{
    m_completions.clear();
}

QList<std::shared_ptr<Completion>> CompletionController::completions(const QString &textBeforeCaret) const
{
    QList<std::shared_ptr<Completion>> fitting;
    for (const std::shared_ptr<Completion> &completion : m_completions) {
        if (completion->fits(textBeforeCaret))
            fitting.append(completion);
    }
    return fitting;
}

CompletionWindow::CompletionWindow(QWidget *parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint)
    , m_list(new QListView(this))
    , m_model(new QStringListModel(this))
{
    setObjectName(QStringLiteral("completionWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::StyledPanel);
    m_list->setObjectName(QStringLiteral("completionList"));
    m_list->setAccessibleName(tr("Completions"));
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setModel(m_model);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_list);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        select(index.row());
        Q_EMIT chosen();
    });
    setListFont(QFont());
    resize(220, 140);
}

void CompletionWindow::setCompletions(const QList<std::shared_ptr<Completion>> &completions)
{
    m_completions = completions;
    QStringList texts;
    for (const std::shared_ptr<Completion> &completion : completions)
        texts.append(completion->completion());
    m_model->setStringList(texts);
    // As many rows as there are, up to eight, then the list scrolls.
    const int rowHeight = qMax(1, m_list->sizeHintForRow(0));
    const int rows = qBound(1, int(texts.size()), 8);
    resize(width(), rows * rowHeight + 2 * m_list->frameWidth() + 2);
}

void CompletionWindow::setListFont(const QFont &font)
{
    m_list->setFont(font);
}

int CompletionWindow::selectedRow() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CompletionWindow::select(int row)
{
    const QModelIndex index = m_model->index(row);
    m_list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

void CompletionWindow::moveSelectionDown()
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    const int row = selectedRow();
    select(row < 0 ? 0 : qMin(row + 1, rows - 1));
}

void CompletionWindow::moveSelectionUp()
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    const int row = selectedRow();
    select(row < 0 ? 0 : qMax(row - 1, 0));
}

std::shared_ptr<Completion> CompletionWindow::selectedCompletion() const
{
    const int row = selectedRow();
    return row >= 0 && row < m_completions.size() ? m_completions.at(row) : nullptr;
}
