#include "printing/barcodes/Code128.h"

#include <string>

namespace printing {

namespace {

// Element widths of the 106 symbol values, bar first.
constexpr const char* kPatterns[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};

std::array<std::array<int, 6>, 106> BuildTable() {
    std::array<std::array<int, 6>, 106> table{};
    for (int v = 0; v < 106; ++v) {
        for (int e = 0; e < 6; ++e) table[v][e] = kPatterns[v][e] - '0';
    }
    return table;
}

enum class Set { A, B, C };

class Encoder {
public:
    explicit Encoder(std::string_view text) : m_text(text), m_n(static_cast<int>(text.size())) {}

    std::vector<int> Run(bool ean128) {
        int pos = 1;
        if (NextDigitRun(1) == 1) {
            m_set = Set::C;
            m_values.push_back(kCode128StartC);
        } else {
            m_set = Preference(1);
            m_values.push_back(m_set == Set::A ? kCode128StartA : kCode128StartB);
        }
        if (ean128) m_values.push_back(kCode128Fnc1);
        while (pos <= m_n) {
            if (FourDigitsAt(pos)) {
                Switch(Set::C);
                while (pos + 1 <= m_n && IsDigit(pos) && IsDigit(pos + 1)) {
                    m_values.push_back((At(pos) - '0') * 10 + (At(pos + 1) - '0'));
                    pos += 2;
                }
                continue;
            }
            const int run = NextDigitRun(pos);
            if (pos >= run) continue;
            const Set set = Preference(pos);
            Switch(set);
            // A run in A ends at the first character of set B only, a run in B at the first of A.
            auto ends = [set](unsigned char c) { return set == Set::A ? c >= 96 : c < 32; };
            int end = FirstFrom(pos, ends);
            for (;;) {
                while (pos < end && pos < run && pos <= m_n) m_values.push_back(Value(At(pos++)));
                if (pos >= run || pos > m_n) break;
                const Set after = Preference(pos + 1);
                if (after != set) break;
                m_values.push_back(kCode128Shift);
                end = FirstFrom(pos + 1, ends);
                m_values.push_back(Value(At(pos++)));
            }
        }
        int sum = m_values[0];
        for (std::size_t i = 1; i < m_values.size(); ++i) sum += m_values[i] * static_cast<int>(i);
        m_values.push_back(sum % 103);
        return m_values;
    }

private:
    unsigned char At(int pos) const { return static_cast<unsigned char>(m_text[pos - 1]); }
    bool IsDigit(int pos) const { return At(pos) >= '0' && At(pos) <= '9'; }
    bool FourDigitsAt(int pos) const {
        if (pos + 3 > m_n) return false;
        for (int i = pos; i < pos + 4; ++i) {
            if (!IsDigit(i)) return false;
        }
        return true;
    }
    int NextDigitRun(int from) const {
        for (int p = from; p + 3 <= m_n; ++p) {
            if (FourDigitsAt(p)) return p;
        }
        return m_n + 1;
    }
    Set Preference(int from) const {
        for (int p = from; p <= m_n; ++p) {
            if (At(p) < 32) return Set::A;
            if (At(p) >= 96) return Set::B;
        }
        return Set::B;
    }
    template <typename Pred>
    int FirstFrom(int from, Pred pred) const {
        for (int p = from; p <= m_n; ++p) {
            if (pred(At(p))) return p;
        }
        return m_n + 1;
    }
    void Switch(Set set) {
        if (m_set == set) return;
        m_values.push_back(set == Set::A ? kCode128CodeA : set == Set::B ? kCode128CodeB : kCode128CodeC);
        m_set = set;
    }
    static int Value(unsigned char c) { return c >= 32 ? c - 32 : c + 64; }

    std::string_view m_text;
    int m_n;
    Set m_set = Set::B;
    std::vector<int> m_values;
};

}  // namespace

std::vector<int> EncodeCode128(std::string_view text, bool ean128) {
    if (text.empty()) return {};
    for (unsigned char c : text) {
        if (c > 127) return {};
    }
    return Encoder(text).Run(ean128);
}

const std::array<int, 6>& Code128Pattern(int value) {
    static const auto table = BuildTable();
    return table.at(static_cast<std::size_t>(value));
}

const std::array<int, 7>& Code128StopPattern() {
    static const std::array<int, 7> stop{2, 3, 3, 1, 1, 1, 2};
    return stop;
}

}  // namespace printing
