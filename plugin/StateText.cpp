#include "StateText.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "NumberText.h"

namespace
{
// A child the store reads as a parameter keeps only the id and value that are
// checked here. The XML reader keeps every attribute, duplicates included,
// and the tree built from it keeps the last of each name where these checks
// read the first; anything else would travel on into every state and preset
// written from it (thousands of attributes make each save take a minute).
void keepOnlyIdAndValue(juce::XmlElement& child)
{
    const juce::String id = child.getStringAttribute("id");
    const bool hasValue = child.hasAttribute("value");
    const juce::String value = child.getStringAttribute("value");
    child.removeAllAttributes();
    child.setAttribute("id", id);
    if (hasValue)
        child.setAttribute("value", value);
}
} // namespace

void prepareStateXml(juce::XmlElement& root, juce::AudioProcessorValueTreeState& store)
{
    // The store reads the value of every child that carries an id, whatever
    // its tag, so every such number is made safe to read.
    for (auto* child : root.getChildIterator())
    {
        if (child->hasAttribute("id"))
            keepOnlyIdAndValue(*child);
        if (child->hasAttribute("value"))
        {
            const juce::String raw = child->getStringAttribute("value");
            if (const juce::String bounded = withBoundedExponents(raw); bounded != raw)
                child->setAttribute("value", bounded);
        }
    }

    juce::StringArray named;
    for (auto* child : root.getChildWithTagNameIterator("PARAM"))
    {
        named.add(child->getStringAttribute("id"));
        if (!child->hasAttribute("value"))
            continue;
        const juce::String text = child->getStringAttribute("value");
        if (!text.containsAnyOf("0123456789") || !std::isfinite(text.getDoubleValue()))
            child->removeAttribute("value");
    }
    // The store would otherwise append an empty child for such a parameter and
    // reset it to its default.
    for (auto* p : store.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
        if (ranged == nullptr || named.contains(ranged->paramID))
            continue;
        auto* child = root.createNewChildElement("PARAM");
        child->setAttribute("id", ranged->paramID);
        child->setAttribute("value", static_cast<double>(ranged->convertFrom0to1(ranged->getValue())));
    }
}

bool isWellFormedUtf8(const char* text, size_t numBytes)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t i = 0;
    while (i < numBytes && bytes[i] != 0)
    {
        const uint8_t lead = bytes[i];
        size_t extra = 0;
        if (lead < 0x80)
            extra = 0;
        else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2)
            extra = 1;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2;
        else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4)
            extra = 3;
        else
            return false;
        if (extra > numBytes - i - 1)
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

namespace
{
// Reads markup the way JUCE's XML reader does, without recursing: the same
// characters end a name, a tag, a quoted value, an entity, a comment or a
// CDATA section, so both meet the same elements and attributes. Where the
// reader would go its own way (a DOCTYPE, an unknown entity, white space it
// skips but XML does not), the text is refused instead of guessed at.
class MarkupReader
{
public:
    MarkupReader(std::string_view textToRead, int nestingLimit, int attributeLimit)
        : text(textToRead), maxNesting(nestingLimit), maxAttributes(attributeLimit)
    {
    }

    bool isWithinLimits()
    {
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            pos = 3;
        if (!skipProlog())
            return false;
        int depth = 0;
        while (pos < text.size())
        {
            const char c = text[pos];
            if (c == '&')
            {
                if (!skipEntity())
                    return false;
                continue;
            }
            if (c != '<')
            {
                ++pos;
                continue;
            }
            if (startsWith("<!--"))
            {
                if (!skipPast("-->", 4))
                    return true;
                continue;
            }
            if (startsWith("<![CDATA["))
            {
                if (!skipPast("]]>", 9))
                    return true;
                continue;
            }
            if (at(pos + 1) == '/')
            {
                // Any end tag closes the innermost element, whatever its name.
                if (!skipPast(">", 2))
                    return true;
                if (--depth == 0)
                    return true;
                continue;
            }
            if (!isNameChar(at(pos + 1)))
                return false;

            switch (readStartTag())
            {
                case Tag::opens:
                    if (++depth > maxNesting)
                        return false;
                    break;
                case Tag::closesItself:
                    if (depth == 0)
                        return true;
                    break;
                case Tag::cutShort:
                    return true;
                case Tag::unknown:
                case Tag::tooManyAttributes:
                    return false;
            }
        }
        return true;
    }

private:
    enum class Tag { opens, closesItself, cutShort, unknown, tooManyAttributes };

    char at(size_t i) const { return i < text.size() ? text[i] : '\0'; }
    bool startsWith(std::string_view s) const { return text.compare(pos, s.size(), s) == 0; }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static bool startsWithIgnoringCase(std::string_view s, std::string_view prefix)
    {
        if (s.size() < prefix.size())
            return false;
        for (size_t i = 0; i < prefix.size(); ++i)
        {
            const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
            if (c != prefix[i])
                return false;
        }
        return true;
    }

    // The reader's name characters. Bytes of multi-byte characters all count:
    // where the reader ends a name earlier it reports an error there and reads
    // no children, so this can only see an element deeper than it is.
    static bool isNameChar(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
               || u == ':' || u == '.' || u >= 0x80;
    }

    void skipSpace()
    {
        while (pos < text.size() && isSpace(text[pos]))
            ++pos;
    }

    // Moves past the next `end` at or after pos + from; false when there is none.
    bool skipPast(std::string_view end, size_t from)
    {
        const auto found = text.find(end, pos + from);
        if (found == std::string_view::npos)
        {
            pos = text.size();
            return false;
        }
        pos = found + end.size();
        return true;
    }

    // White space, comments and the XML declaration before the root element.
    bool skipProlog()
    {
        for (;;)
        {
            skipSpace();
            const bool declaration = startsWith("<?");
            if (declaration || startsWith("<!--"))
            {
                if (!skipPast(declaration ? "?>" : "-->", declaration ? 2 : 4))
                    return true;
                continue;
            }
            return pos >= text.size() || (text[pos] == '<' && isNameChar(at(pos + 1)));
        }
    }

    // An entity the reader turns into one character and leaves at its ';'.
    bool skipEntity()
    {
        const auto rest = text.substr(pos + 1);
        for (std::string_view named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (startsWithIgnoringCase(rest, named))
            {
                pos += 1 + named.size();
                return true;
            }
        if (rest.empty() || rest[0] != '#')
            return false;
        const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
        const size_t first = hex ? 2 : 1;
        size_t i = first;
        const auto isDigit = [hex](char c) {
            return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        };
        while (i < rest.size() && isDigit(rest[i]))
            ++i;
        const size_t digits = i - first;
        if (digits == 0 || digits > (hex ? 8u : 12u) || i >= rest.size() || rest[i] != ';')
            return false;
        pos += 1 + i + 1;
        return true;
    }

    // A start tag from its '<': name, then attributes name="value" or
    // name='value' (a value may hold '<' and '>'), then '>' or "/>".
    Tag readStartTag()
    {
        ++pos;
        while (pos < text.size() && isNameChar(text[pos]))
            ++pos;
        for (int attributes = 0;; ++attributes)
        {
            skipSpace();
            if (pos >= text.size())
                return Tag::cutShort;
            if (startsWith("/>"))
            {
                pos += 2;
                return Tag::closesItself;
            }
            if (text[pos] == '>')
            {
                ++pos;
                return Tag::opens;
            }
            if (!isNameChar(text[pos]))
                return Tag::unknown;
            if (attributes == maxAttributes)
                return Tag::tooManyAttributes;
            while (pos < text.size() && isNameChar(text[pos]))
                ++pos;
            skipSpace();
            if (pos >= text.size())
                return Tag::cutShort;
            if (text[pos] != '=')
                return Tag::unknown;
            ++pos;
            skipSpace();
            if (pos >= text.size())
                return Tag::cutShort;
            const char quote = text[pos];
            if (quote != '"' && quote != '\'')
                return Tag::unknown;
            ++pos;
            while (pos < text.size() && text[pos] != quote)
            {
                if (text[pos] == '&')
                {
                    if (!skipEntity())
                        return Tag::unknown;
                }
                else
                    ++pos;
            }
            if (pos >= text.size())
                return Tag::cutShort;
            ++pos;
        }
    }

    std::string_view text;
    int maxNesting;
    int maxAttributes;
    size_t pos = 0;
};
} // namespace

bool isWithinXmlLimits(const char* text, size_t numBytes, int maxNesting, int maxAttributes)
{
    return MarkupReader({ text, strnlen(text, numBytes) }, maxNesting, maxAttributes).isWithinLimits();
}

bool isParsableText(const char* text, size_t numBytes)
{
    if (!isWellFormedUtf8(text, numBytes))
        return false;
    const std::string_view view(text, strnlen(text, numBytes));
    size_t from = 0;
    if (const auto declaration = view.find_first_not_of(" \t\r\n"); declaration != std::string_view::npos
        && view.compare(declaration, 5, "<?xml") == 0)
    {
        const auto end = view.find("?>", declaration);
        if (end == std::string_view::npos)
            return false;
        from = end + 2;
    }
    return view.find("<?", from) == std::string_view::npos && isWithinXmlLimits(text, numBytes);
}

std::unique_ptr<juce::XmlElement> readStateBlock(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};
    const auto* bytes = static_cast<const char*>(data);
    const int length = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (length > 0)
    {
        const auto textBytes = static_cast<size_t>(juce::jmin(sizeInBytes - 8, length));
        if (!isParsableText(bytes + 8, textBytes))
            return {};
    }
    return juce::AudioProcessor::getXmlFromBinary(data, sizeInBytes);
}
