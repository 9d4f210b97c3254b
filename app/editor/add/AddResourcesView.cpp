/*
 * Builds the window's content over an AddResourcesController: an optional workspace picker, the
 * list of resources drawn by a custom delegate, and the Add and Cancel buttons. Clicks, the Space
 * key and the select-all button change only the model; its selectionChanged signal then brings the
 * buttons up to date through updateButtons(). The view adds nothing itself: it emits addRequested
 * with the checked resources and the option identifier, or cancelRequested.
 */
#include "app/editor/add/AddResourcesView.h"

#include "app/model/WorkspaceIconStore.h"
#include "app/resources/AppIcons.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int iconSide = 24;
constexpr int spacing = 10;
constexpr int padding = 4;

// Paints one proposed resource: icon, title, then the kind and the target on a second line
// shortened in the middle, and the checkbox at the end. A click is the list's (the row flips),
// so the checkbox itself takes none.
class AddResourcesRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        const QFontMetrics metrics(option.font);
        // The caption line is estimated as twice its point size. With a title height of 16 and an
        // 8-point caption, the text takes 16 + 2 + 16 = 34, more than the icon's 24, so the row is
        // 34 + 8 + 4 = 46 high. The index is not used, which the list's uniform item sizes depend
        // on.
        const int textHeight = metrics.height() + 2 + captionFont(option.font).pointSize() * 2;
        return {200, std::max(iconSide, textHeight) + 2 * padding + 4};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        painter->save();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);

        const QRect row = opt.rect.adjusted(padding + 4, padding, -(padding + 4), -padding);
        QStyleOptionViewItem check = opt;
        check.rect = QRect(0, 0, 18, 18);
        check.rect.moveCenter(QPoint(row.right() - 9, row.center().y()));
        // The focus state is removed so that the checkbox does not get a focus mark of its own.
        check.state = (opt.state & ~QStyle::State_HasFocus)
            | (index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On
                                                                                     : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, opt.widget);

        const QRect iconRect(row.left(), row.center().y() - iconSide / 2, iconSide, iconSide);
        const QImage icon = index.data(Qt::DecorationRole).value<QImage>();
        if (!icon.isNull()) {
            // Scaled to device pixels and then drawn into a logical rectangle, so it stays sharp
            // on dense screens. At a ratio of 2, a 64 by 32 image becomes 48 by 24 pixels and is
            // drawn 24 by 12, centred in the icon square.
            const QImage scaled
                = icon.scaled(iconRect.size() * painter->device()->devicePixelRatio(), Qt::KeepAspectRatio,
                    Qt::SmoothTransformation);
            QRect target(QPoint(), scaled.size() / painter->device()->devicePixelRatio());
            target.moveCenter(iconRect.center());
            painter->drawImage(target, scaled);
        }

        // The text takes what lies between icon and checkbox. In a row 400 wide starting at 0, the
        // icon covers 8 to 31 and the checkbox 374 to 391, so the text starts at 41 and is 374 -
        // 10 - 31 - 10 = 323 wide.
        const QRect text(iconRect.right() + spacing, row.top(), check.rect.left() - spacing - iconRect.right() - spacing,
            row.height());
        const QPalette::ColorRole textRole
            = opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
        const QString title = index.data(AddResourcesItemModel::TitleRole).toString();
        const QString detail = index.data(AddResourcesItemModel::DetailRole).toString();
        const QFontMetrics titleMetrics(opt.font);
        const QFont caption = captionFont(opt.font);
        const QFontMetrics captionMetrics(caption);
        // Without a detail line the height is the title's alone, which centres the title in the
        // row.
        const int height = titleMetrics.height() + (detail.isEmpty() ? 0 : 2 + captionMetrics.height());
        int y = text.top() + (text.height() - height) / 2;
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(textRole));
        // Names from outside are drawn as plain text.
        painter->drawText(QRect(text.left(), y, text.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            titleMetrics.elidedText(title, Qt::ElideRight, text.width()));
        if (!detail.isEmpty()) {
            y += titleMetrics.height() + 2;
            painter->setFont(caption);
            QColor secondary = opt.palette.color(textRole);
            secondary.setAlphaF(0.6f);
            painter->setPen(secondary);
            painter->drawText(QRect(text.left(), y, text.width(), captionMetrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter, captionMetrics.elidedText(detail, Qt::ElideMiddle, text.width()));
        }
        // The painter is shared with the rows drawn next, so the font and pen set above must not
        // leak out.
        painter->restore();
    }

    // The base class would flip a checkable row itself on a click in the box. The list's clicked
    // handler flips it too, and the two would cancel out.
    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &) override
    {
        return false;
    }

private:
    static QFont captionFont(const QFont &base)
    {
        QFont font = base;
        // The caption is 1.5 points smaller than the base but never below 7: a base of 9 gives
        // 7.5, a base of 8 gives 7.
        font.setPointSizeF(std::max(7.0, base.pointSizeF() - 1.5));
        return font;
    }
};

} // namespace

QPixmap workspaceIconPixmap(const std::optional<QString> &iconName, int side)
{
    const QString fallback = QStringLiteral("workspace.png");
    // A candidate is used only if the store has a path for it and it loads to a real pixmap; a
    // folder icon is the last resort, when neither does.
    for (const QString &candidate : {iconName.value_or(fallback), fallback}) {
        if (const std::optional<QString> path = WorkspaceIconStore::shared().iconPath(candidate)) {
            const QPixmap pixmap = QIcon(*path).pixmap(side, side);
            if (!pixmap.isNull())
                return pixmap;
        }
    }
    return AppIcons::themed(QStringLiteral("folder"), QStringLiteral("kind-folder")).pixmap(side, side);
}

AddResourcesView::AddResourcesView(AddResourcesController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_options(controller.makeWorkspaceOptions())
{
    setObjectName(QStringLiteral("addResourcesView"));
    setMinimumSize(460, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *form = new QWidget(this);
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(20, 20, 20, 8);
    formLayout->setSpacing(16);

    // With a forced workspace no picker is made, so code that uses m_workspacePicker must allow
    // for null.
    if (controller.showsWorkspacePicker()) {
        auto *destination = new QGroupBox(tr("Destination"), form);
        destination->setObjectName(QStringLiteral("destinationSection"));
        auto *destinationLayout = new QFormLayout(destination);
        m_workspacePicker = new QComboBox(destination);
        m_workspacePicker->setObjectName(QStringLiteral("workspacePicker"));
        m_workspacePicker->setAccessibleName(tr("Workspace"));
        m_workspacePicker->setIconSize(QSize(14, 14));
        // The icons are made at 28 and shown at 14, leaving detail for dense screens. The option's
        // id is stored as item data, where the selection methods below read and look it up.
        for (const AddResourcesWorkspaceOption &option : std::as_const(m_options))
            m_workspacePicker->addItem(QIcon(workspaceIconPixmap(option.iconName, 28)), option.title, option.id);
        destinationLayout->addRow(tr("Workspace"), m_workspacePicker);
        formLayout->addWidget(destination);
    }

    auto *resources = new QGroupBox(form);
    resources->setObjectName(QStringLiteral("resourcesSection"));
    auto *resourcesLayout = new QVBoxLayout(resources);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    if (controller.showsWorkspacePicker()) {
        auto *title = new QLabel(tr("Resources"), resources);
        title->setObjectName(QStringLiteral("resourcesTitle"));
        title->setTextFormat(Qt::PlainText);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        header->addWidget(title);
    }
    header->addStretch(1);
    m_selectAllButton = new QPushButton(resources);
    m_selectAllButton->setObjectName(QStringLiteral("selectAllButton"));
    // A focused auto-default button would take Return away from Add.
    m_selectAllButton->setAutoDefault(false);
    header->addWidget(m_selectAllButton);
    resourcesLayout->addLayout(header);

    m_list = new QListView(resources);
    m_list->setObjectName(QStringLiteral("resourceList"));
    m_list->setAccessibleName(tr("Resources"));
    // The list does not own its model, which is a member of the controller, so the controller must
    // outlive this view.
    m_list->setModel(&controller.itemModel());
    m_list->setItemDelegate(new AddResourcesRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->installEventFilter(this);
    connect(m_list, &QListView::clicked, this,
        [this](const QModelIndex &index) { m_controller.itemModel().toggle(index.row()); });
    resourcesLayout->addWidget(m_list, 1);

    m_emptyLabel = new QLabel(tr("No resources found to add."), resources);
    m_emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setMinimumHeight(180);
    m_emptyLabel->setEnabled(false);
    resourcesLayout->addWidget(m_emptyLabel, 1);
    // Deciding once is enough, because rows are neither added nor removed after the model is
    // built.
    const bool empty = controller.itemModel().rowCount() == 0;
    m_list->setVisible(!empty);
    m_emptyLabel->setVisible(empty);
    formLayout->addWidget(resources, 1);
    layout->addWidget(form, 1);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 12, 20, 20);
    // Sets m_cancelButton and m_addButton through its reference parameters, so it must run before
    // updateButtons() uses the Add button.
    m_buttonBox = makeAddWindowButtonBox(this, m_cancelButton, m_addButton);
    bar->addWidget(m_buttonBox);
    layout->addLayout(bar);

    connect(m_selectAllButton, &QPushButton::clicked, this, [this] { m_controller.itemModel().toggleAll(); });
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &AddResourcesView::cancelRequested);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, [this] {
        const QList<ActionPointer> selected = m_controller.itemModel().selectedActions();
        // addCheckedResources() does not refuse an empty list: it could create an empty workspace
        // and would use up the window's one adding.
        if (!selected.isEmpty())
            Q_EMIT addRequested(selected, selectedWorkspaceOptionIdentifier());
    });
    connect(&controller.itemModel(), &AddResourcesItemModel::selectionChanged, this, &AddResourcesView::updateButtons);

    setSelectedWorkspaceOptionIdentifier(controller.initialWorkspaceOptionIdentifier(m_options));
    // The items' initial checked state was counted without a signal, so the button texts and
    // states need this first call.
    updateButtons();
}

QString AddResourcesView::selectedWorkspaceOptionIdentifier() const
{
    // Without a picker, the forced workspace's identifier comes from the controller while that
    // workspace is active.
    if (!m_workspacePicker)
        return m_controller.initialWorkspaceOptionIdentifier(m_options);
    return m_workspacePicker->currentData().toString();
}

void AddResourcesView::setSelectedWorkspaceOptionIdentifier(const QString &identifier)
{
    if (!m_workspacePicker)
        return;
    // An identifier the picker does not hold gives -1 and leaves the current choice as it is.
    const int index = m_workspacePicker->findData(identifier);
    if (index >= 0)
        m_workspacePicker->setCurrentIndex(index);
}

void AddResourcesView::updateButtons()
{
    const AddResourcesItemModel &model = m_controller.itemModel();
    // The text follows the rule of toggleAll(): a single checked row is enough for the button to
    // clear the list, so it then reads "Deselect All".
    m_selectAllButton->setText(model.hasSelection() ? tr("Deselect All") : tr("Select All"));
    m_selectAllButton->setAccessibleName(m_selectAllButton->text());
    m_selectAllButton->setEnabled(model.rowCount() > 0);
    m_addButton->setEnabled(model.hasSelection());
}

bool AddResourcesView::eventFilter(QObject *watched, QEvent *event)
{
    // Space flips the current row, as a click does.
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space && m_list->currentIndex().isValid()) {
        m_controller.itemModel().toggle(m_list->currentIndex().row());
        // Answering true keeps the key from the list, so that one press flips the row once.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Hands both buttons back through the reference parameters; the box owns them, and the parent owns
// the box. The accept and reject roles make the box emit accepted and rejected, which callers
// connect to instead of to each button.
QDialogButtonBox *makeAddWindowButtonBox(QWidget *parent, QPushButton *&cancel, QPushButton *&add)
{
    // In the platform's order; inside the window's dialog, Return clicks Add while it is
    // enabled and Escape is Cancel, wherever the focus is.
    auto *box = new QDialogButtonBox(parent);
    box->setObjectName(QStringLiteral("buttonBox"));
    add = box->addButton(QCoreApplication::translate("AddResourcesView", "Add"), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("addButton"));
    add->setDefault(true);
    cancel = box->addButton(QCoreApplication::translate("AddResourcesView", "Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Keeps Add the default even while Cancel has the focus; an auto-default Cancel would take
    // Return then.
    cancel->setAutoDefault(false);
    return box;
}
