/*
 * Puts a query's result set behind Qt's table model interface. Cell reads go straight to the
 * query; what is kept here is the current row and the measured header sizes. An edit goes to the
 * query's post, and the views hear of a changed cell through the query's valueChanged, since
 * setData sends no dataChanged itself. Columns and fields differ by one, so each crossing between
 * them adds or subtracts firstShownField.
 */
#include "db/datasource.h"

#include "db/adoquery.h"

#include <algorithm>

namespace
{
constexpr QStringView indicator = u"▶";
// 编号, field 0, is how the program finds a row; the user, and a screen reader
// told what the view shows, never meet it. Column c shows field c + 1.
constexpr int firstShownField = 1;
} // namespace

DataSource::DataSource(ADOQuery* query, QObject* parent)
    : QAbstractTableModel(parent), m_query(query)
{
    // aboutToReset has to come before reset, as endResetModel needs its beginResetModel. The
    // remembered row belongs to the old rows, so it is dropped here.
    connect(query, &ADOQuery::aboutToReset, this, [this] {
        beginResetModel();
        m_indicatorRow = -1;
    });
    connect(query, &ADOQuery::reset, this, &DataSource::endResetModel);
    connect(query, &ADOQuery::currentRowChanged, this, &DataSource::markCurrentRow);
    // The key has no column: field 0 would give column -1. Field 3 is announced as column 2.
    connect(query, &ADOQuery::valueChanged, this, [this](int row, int field) {
        if (field < firstShownField)
            return;
        const QModelIndex changed = index(row, field - firstShownField);
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    });
}

int DataSource::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_query->recordCount();
}

int DataSource::columnCount(const QModelIndex& parent) const
{
    // A query without fields would give 0 - 1 = -1 columns; the count stops at 0.
    return parent.isValid() ? 0 : std::max(m_query->fieldCount() - firstShownField, 0);
}

QVariant DataSource::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_query->text(index.row(), index.column() + firstShownField);
}

QVariant DataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Without a measure the size role gets no answer, which leaves the view to measure the section
    // itself.
    if (role != Qt::DisplayRole && (role != Qt::SizeHintRole || !m_measure))
        return {};
    const QString text = orientation == Qt::Horizontal
                             ? m_query->fieldName(section + firstShownField)
                         : section == m_indicatorRow ? indicator.toString()
                                                     : QString();
    if (role == Qt::SizeHintRole)
        return headerSize(orientation, text);
    return text;
}

void DataSource::setHeaderMeasure(HeaderMeasure measure)
{
    m_measure = std::move(measure);
    // The old sizes came from the old measure. They go before the signals, because a view may ask
    // for sizes while it handles them.
    for (QHash<QString, QSize>& sizes : m_headerSizes)
        sizes.clear();
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0)
        Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

QSize DataSource::headerSize(Qt::Orientation orientation, const QString& text) const
{
    // Kept apart by orientation, as the same text may measure differently in the two headers. Row
    // headers have two texts, the indicator and the empty one, so two measurements serve any
    // number of rows.
    QHash<QString, QSize>& sizes = m_headerSizes[orientation == Qt::Horizontal ? 0 : 1];
    auto known = sizes.constFind(text);
    if (known == sizes.cend())
        known = sizes.insert(text, m_measure(orientation, text));
    return *known;
}

Qt::ItemFlags DataSource::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool DataSource::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::EditRole)
        return false;
    const int field = index.column() + firstShownField;
    // An emptied cell holds an empty text, whether the editor gives an empty or a null
    // one: NULL would be a half with no value, which no edit means.
    QString text = value.toString();
    if (text.isNull())
        text = QStringLiteral("");
    // An edit that changes nothing succeeds without a write.
    if (m_query->text(index.row(), field) == text)
        return true;
    if (!m_query->post(index.row(), field, text)) {
        Q_EMIT postFailed(m_query->lastError());
        return false;
    }
    return true;
}

void DataSource::markCurrentRow(int row)
{
    // Both rows are announced, the one losing the indicator and the one gaining it. The member
    // changes first, since views answer the signal by calling headerData. The old row may lie past
    // the end by now, hence its upper check.
    const int previous = m_indicatorRow;
    m_indicatorRow = row;
    if (previous >= 0 && previous < rowCount())
        Q_EMIT headerDataChanged(Qt::Vertical, previous, previous);
    if (row >= 0)
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}
