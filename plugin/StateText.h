#pragma once
// Preparing a parsed state or preset text before it replaces the parameter
// store's tree.

#include <juce_audio_processors/juce_audio_processors.h>

// A PARAM value that holds no finite number ("nan", "inf", "1e999", empty)
// is dropped, so the parameter takes its default as for a missing value. A
// parameter the text does not name gets a PARAM child carrying its current
// value, appended at the end, so it keeps that value.
void prepareStateXml(juce::XmlElement& root, juce::AudioProcessorValueTreeState& store);

// True when the bytes up to the first zero byte (or numBytes) are well-formed
// UTF-8. JUCE's text reader trusts the lead byte of a sequence and can run
// past the end of a malformed text, so nothing malformed reaches the parser.
bool isWellFormedUtf8(const char* text, size_t numBytes);

// Deepest element nesting a text handed to the XML parser may have. The
// parser recurses once per level (about 30,000 levels overflow the stack); a
// state or preset nests two levels.
constexpr int maxXmlNesting = 100;

// Most attributes one element of a text handed to the XML parser may have.
// The parser and the value tree built from its elements keep every one, and
// the XML written from that tree adds them one at a time, each after a search
// of those before it (100,000 make every later save take half a minute); an
// element the program writes has a handful.
constexpr int maxXmlAttributes = 1000;

// True when the markup of a text is plain enough to know how the XML parser
// would read it, no element nests deeper than maxNesting and none has more
// than maxAttributes attributes: elements with quoted attributes, text, the
// predefined and numeric entities, comments, CDATA and a leading XML
// declaration; what follows the root element is not looked at, as the parser
// ignores it. Anything else (a DOCTYPE, whose entities the parser expands
// without limit, other entities, which it may read as markup, a stray "<") is
// refused. Linear time.
bool isWithinXmlLimits(const char* text, size_t numBytes, int maxNesting = maxXmlNesting,
                       int maxAttributes = maxXmlAttributes);

// True when a text is one the XML parser may be given: well-formed UTF-8 with
// no processing instruction but a leading XML declaration, and markup that
// isWithinXmlLimits. JUCE's parser can loop for ever on a "<?" inside the
// elements (found by fuzzing); no text the program writes has one there.
bool isParsableText(const char* text, size_t numBytes);

// The XML of a state block in the framework's wrapper, or nothing when the
// block is no such wrapper, its text is not well-formed UTF-8 or not XML.
std::unique_ptr<juce::XmlElement> readStateBlock(const void* data, int sizeInBytes);
