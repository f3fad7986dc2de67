/*
 * Parses a reply body in one pass into an envelope tree, while the rows of data.detail go straight
 * to a DetailGrouper instead of being built as a list. unwrapDetailReply empties the grouper and
 * gives HttpBody::unwrapBody a lambda that runs a fresh DetailReplyReader over the text. The
 * reader's state flags steer the parse events between the envelope's TreeBuilder, the field slots
 * of the open row and a second TreeBuilder for values nested inside the rows. The grouper is fed
 * while the parser is still running, so a failed parse has to empty it again.
 */
#include "mixins/goods_detail_reply.h"

#include "utils/http/http_body.h"

#include <algorithm>
#include <optional>

namespace GoodsSizeTables {

namespace {

// Builds one JSON value from parse events, as the library's own tree parser does: a repeated
// key keeps its last value.
class TreeBuilder
{
public:
    void begin(Row *target)
    {
        m_target = target;
        m_stack.clear();
        m_element = nullptr;
    }
    // The containers open now (0: the value is complete or not begun).
    size_t depth() const { return m_stack.size(); }

    void value(Row &&v)
    {
        if (m_stack.empty())
            *m_target = std::move(v);
        else if (m_stack.back()->is_array())
            m_stack.back()->push_back(std::move(v));
        else
            *m_element = std::move(v);
    }
    void start(Row::value_t kind)
    {
        Row *at;
        if (m_stack.empty()) {
            *m_target = Row(kind);
            at = m_target;
        } else if (m_stack.back()->is_array()) {
            m_stack.back()->push_back(Row(kind));
            at = &m_stack.back()->back();
        } else {
            *m_element = Row(kind);
            at = m_element;
        }
        m_stack.push_back(at);
    }
    // A new key starts as null; a repeated one yields its old entry, which the next value
    // overwrites.
    void key(const std::string &k) { m_element = &(*m_stack.back())[k]; }
    void end() { m_stack.pop_back(); }

private:
    Row *m_target = nullptr;
    // These pointers stay valid because only the innermost open container grows: an array could
    // move its elements on push_back, but it takes none while a child of it is open.
    std::vector<Row *> m_stack;
    Row *m_element = nullptr;
};

// The parse events of a reply {errcode, errmsg, data: {…, detail: [rows]}}: the rows of
// data.detail go to the grouper field by field, everything else into the envelope's tree.
class DetailReplyReader
{
public:
    explicit DetailReplyReader(DetailGrouper &grouper) : m_grouper(grouper)
    {
        // One slot per distinct field name; a name read under two fields fills both.
        for (const std::string &name : grouper.fieldNames()) {
            size_t slot = 0;
            while (slot < m_names.size() && m_names[slot] != name)
                ++slot;
            if (slot == m_names.size())
                m_names.push_back(name);
            // Fields {a, b, a} give m_names {a, b} and m_fieldSlot {0, 1, 0}.
            m_fieldSlot.push_back(slot);
        }
        m_slots.resize(m_names.size());
        m_present.resize(m_names.size());
        m_values.resize(m_fieldSlot.size());
        // The tree writes through a pointer to this object's own root, so a reader must not be
        // copied or moved while it parses.
        m_tree.begin(&root);
    }

    Row root;

    // The parser's interface.
    bool null() { return scalar(Row()); }
    bool boolean(bool v) { return scalar(Row(v)); }
    bool number_integer(Row::number_integer_t v) { return scalar(Row(v)); }
    bool number_unsigned(Row::number_unsigned_t v) { return scalar(Row(v)); }
    bool number_float(Row::number_float_t v, const std::string &) { return scalar(Row(v)); }
    bool string(std::string &v)
    {
        if (!m_nested && m_inRow) {
            if (m_slot != npos) {
                Row &slot = m_slots[m_slot];
                // The slot keeps its text's buffer from row to row.
                if (slot.is_string())
                    slot.get_ref<std::string &>().assign(v);
                else
                    slot = v;
                m_present[m_slot] = true;
            }
            return true;
        }
        return scalar(Row(std::move(v)));
    }
    bool binary(Row::binary_t &v) { return scalar(Row::binary(std::move(v))); }
    bool start_object(std::size_t) { return start(Row::value_t::object); }
    bool start_array(std::size_t) { return start(Row::value_t::array); }
    bool end_object() { return end(); }
    bool end_array() { return end(); }
    bool key(std::string &k)
    {
        if (m_nested) {
            m_nestedTree.key(k);
            return true;
        }
        if (m_inRow) {
            m_slot = slotOf(k);
            return true;
        }
        // The detail list of the data object (a second "data" or "detail" replaces the first).
        if (m_tree.depth() == 1) {
            m_keyIsData = k == "data";
            if (m_keyIsData)
                m_grouper.clear();
        }
        // Depth 2 inside data means a direct member of it: data.detail matches, while a "detail"
        // at the top level or in data.x goes into the tree like other keys.
        m_keyIsDetail = m_inData && m_tree.depth() == 2 && k == "detail";
        if (m_keyIsDetail)
            m_grouper.clear();
        // This also runs for the detail key itself. Its list never reaches the tree, so a reply
        // with one such list has a null "detail" in the envelope.
        m_tree.key(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    static constexpr size_t npos = size_t(-1);
    enum class Then { Slot, NullRow };

    size_t slotOf(const std::string &k) const
    {
        for (size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == k)
                return i;
        return npos;
    }

    bool scalar(Row &&v)
    {
        // The states overlap (an open row implies m_inRows, a nested value may imply both), so the
        // tests run from the innermost outwards, here as in start() and end().
        if (m_nested) {
            m_nestedTree.value(std::move(v));
        } else if (m_inRow) {
            if (m_slot != npos) {
                m_slots[m_slot] = std::move(v);
                m_present[m_slot] = true;
            }
        } else if (m_inRows) {
            feedNullRow(); // an entry that is no object has none of the fields
        } else {
            m_tree.value(std::move(v));
            m_keyIsDetail = false;
        }
        return true;
    }

    bool start(Row::value_t kind)
    {
        // Copying, comparing and printing a tree recurse once per level: text nested deeper
        // than parseJson accepts is refused here too.
        if (++m_depth > kMaxJsonDepth)
            return false;
        if (m_nested) {
            m_nestedTree.start(kind);
        } else if (m_inRow) {
            // A field whose value is a list or an object (no report sends one): built whole.
            m_nested = true;
            m_then = Then::Slot;
            // A nested value under a name nobody reads is still built, into m_scratch, because the
            // builder's depth tells where it ends.
            m_nestedTree.begin(m_slot != npos ? &m_slots[m_slot] : &m_scratch);
            m_nestedTree.start(kind);
        } else if (m_inRows) {
            if (kind == Row::value_t::object) {
                m_inRow = true;
                m_slot = npos;
                // Only the flags are reset. The slots keep the previous row's values, so a slot
                // may be read only when its flag is set.
                std::fill(m_present.begin(), m_present.end(), false);
            } else {
                m_nested = true;
                m_then = Then::NullRow;
                m_nestedTree.begin(&m_scratch);
                m_nestedTree.start(kind);
            }
        } else if (m_keyIsDetail && kind == Row::value_t::array) {
            m_inRows = true;
            m_keyIsDetail = false;
        } else {
            // Taken before the tree opens the container, which raises the depth to 2. A "data"
            // that is a list or a scalar never sets m_inData.
            const bool entersData = m_tree.depth() == 1 && m_keyIsData && kind == Row::value_t::object;
            m_tree.start(kind);
            m_keyIsDetail = false;
            if (entersData)
                m_inData = true;
        }
        return true;
    }

    bool end()
    {
        --m_depth;
        if (m_nested) {
            m_nestedTree.end();
            // Back at depth 0 the nested value is complete: it either fills the row's slot or, as
            // an entry of the list itself, counts as a row of nulls.
            if (m_nestedTree.depth() == 0) {
                m_nested = false;
                if (m_then == Then::Slot) {
                    if (m_slot != npos)
                        m_present[m_slot] = true;
                } else {
                    feedNullRow();
                }
            }
        } else if (m_inRow) {
            m_inRow = false;
            static const Row none;
            for (size_t f = 0; f < m_fieldSlot.size(); ++f) {
                const size_t slot = m_fieldSlot[f];
                // A field missing from this row reads as null, not as the row before. The pointers
                // lead into slots that the next row overwrites, so their values hold only during
                // add().
                m_values[f] = m_present[slot] ? &m_slots[slot] : &none;
            }
            m_grouper.add(m_values.data());
        } else if (m_inRows) {
            m_inRows = false;
        } else {
            m_tree.end();
            // Closing the data object leaves depth 1 and ends it; closing a container inside data
            // leaves at least 2.
            if (m_tree.depth() < 2)
                m_inData = false;
        }
        return true;
    }

    // Keeps one add() per list entry: the detail list [1, [2], {}] gives three rows, all of them
    // nulls.
    void feedNullRow()
    {
        static const Row none;
        std::fill(m_values.begin(), m_values.end(), &none);
        m_grouper.add(m_values.data());
    }

    DetailGrouper &m_grouper;
    std::vector<std::string> m_names;
    std::vector<size_t> m_fieldSlot;
    std::vector<Row> m_slots;
    std::vector<bool> m_present;
    std::vector<const Row *> m_values;
    TreeBuilder m_tree;
    TreeBuilder m_nestedTree;
    Row m_scratch;
    // Counts every open container, including the rows' list, the rows and nested values, which
    // m_tree.depth() does not see.
    int m_depth = 0;
    bool m_keyIsData = false;
    bool m_inData = false;
    bool m_keyIsDetail = false;
    bool m_inRows = false;
    bool m_inRow = false;
    bool m_nested = false;
    Then m_then = Then::Slot;
    size_t m_slot = npos;
};

} // namespace

Row unwrapDetailReply(const QByteArray &body, DetailGrouper &grouper)
{
    // Rows of an earlier reply are gone even if unwrapBody returns without calling the lambda.
    grouper.clear();
    return HttpBody::unwrapBody(body, [&grouper](const QByteArray &text) -> std::optional<Row> {
        DetailReplyReader reader(grouper);
        const char *begin = text.constData();
        if (!Row::sax_parse(begin, begin + text.size(), &reader)) {
            // Rows before the error have already been added, and a partial list must not pass for
            // the whole.
            grouper.clear();
            return std::nullopt;
        }
        // root is a member, so without std::move the whole envelope would be copied.
        return std::move(reader.root);
    });
}

} // namespace GoodsSizeTables
