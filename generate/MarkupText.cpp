// Markup reduced to the text it shows: tags and comments dropped, character references read.
#include "MarkupText.h"

#include <cstdint>
#include <cwchar>
#include <iterator>

namespace pv {

namespace {

struct NamedCharacter
{
    const wchar_t* name;
    uint32_t code;
};

// The names of HTML 4.01 beside Latin-1's (kLatin1 below), with their characters.
const NamedCharacter kNamed[] = {
    {L"quot", 34}, {L"amp", 38}, {L"lt", 60}, {L"gt", 62}, {L"OElig", 338}, {L"oelig", 339}, {L"Scaron", 352},
    {L"scaron", 353}, {L"Yuml", 376}, {L"fnof", 402}, {L"circ", 710}, {L"tilde", 732}, {L"Alpha", 913},
    {L"Beta", 914}, {L"Gamma", 915}, {L"Delta", 916}, {L"Epsilon", 917}, {L"Zeta", 918}, {L"Eta", 919},
    {L"Theta", 920}, {L"Iota", 921}, {L"Kappa", 922}, {L"Lambda", 923}, {L"Mu", 924}, {L"Nu", 925}, {L"Xi", 926},
    {L"Omicron", 927}, {L"Pi", 928}, {L"Rho", 929}, {L"Sigma", 931}, {L"Tau", 932}, {L"Upsilon", 933},
    {L"Phi", 934}, {L"Chi", 935}, {L"Psi", 936}, {L"Omega", 937}, {L"alpha", 945}, {L"beta", 946}, {L"gamma", 947},
    {L"delta", 948}, {L"epsilon", 949}, {L"zeta", 950}, {L"eta", 951}, {L"theta", 952}, {L"iota", 953},
    {L"kappa", 954}, {L"lambda", 955}, {L"mu", 956}, {L"nu", 957}, {L"xi", 958}, {L"omicron", 959}, {L"pi", 960},
    {L"rho", 961}, {L"sigmaf", 962}, {L"sigma", 963}, {L"tau", 964}, {L"upsilon", 965}, {L"phi", 966},
    {L"chi", 967}, {L"psi", 968}, {L"omega", 969}, {L"thetasym", 977}, {L"upsih", 978}, {L"piv", 982},
    {L"ensp", 8194}, {L"emsp", 8195}, {L"thinsp", 8201}, {L"zwnj", 8204}, {L"zwj", 8205}, {L"lrm", 8206},
    {L"rlm", 8207}, {L"ndash", 8211}, {L"mdash", 8212}, {L"lsquo", 8216}, {L"rsquo", 8217}, {L"sbquo", 8218},
    {L"ldquo", 8220}, {L"rdquo", 8221}, {L"bdquo", 8222}, {L"dagger", 8224}, {L"Dagger", 8225}, {L"bull", 8226},
    {L"hellip", 8230}, {L"permil", 8240}, {L"prime", 8242}, {L"Prime", 8243}, {L"lsaquo", 8249},
    {L"rsaquo", 8250}, {L"oline", 8254}, {L"frasl", 8260}, {L"euro", 8364}, {L"image", 8465}, {L"weierp", 8472},
    {L"real", 8476}, {L"trade", 8482}, {L"alefsym", 8501}, {L"larr", 8592}, {L"uarr", 8593}, {L"rarr", 8594},
    {L"darr", 8595}, {L"harr", 8596}, {L"crarr", 8629}, {L"lArr", 8656}, {L"uArr", 8657}, {L"rArr", 8658},
    {L"dArr", 8659}, {L"hArr", 8660}, {L"forall", 8704}, {L"part", 8706}, {L"exist", 8707}, {L"empty", 8709},
    {L"nabla", 8711}, {L"isin", 8712}, {L"notin", 8713}, {L"ni", 8715}, {L"prod", 8719}, {L"sum", 8721},
    {L"minus", 8722}, {L"lowast", 8727}, {L"radic", 8730}, {L"prop", 8733}, {L"infin", 8734}, {L"ang", 8736},
    {L"and", 8743}, {L"or", 8744}, {L"cap", 8745}, {L"cup", 8746}, {L"int", 8747}, {L"there4", 8756},
    {L"sim", 8764}, {L"cong", 8773}, {L"asymp", 8776}, {L"ne", 8800}, {L"equiv", 8801}, {L"le", 8804},
    {L"ge", 8805}, {L"sub", 8834}, {L"sup", 8835}, {L"nsub", 8836}, {L"sube", 8838}, {L"supe", 8839},
    {L"oplus", 8853}, {L"otimes", 8855}, {L"perp", 8869}, {L"sdot", 8901}, {L"lceil", 8968}, {L"rceil", 8969},
    {L"lfloor", 8970}, {L"rfloor", 8971}, {L"lang", 9001}, {L"rang", 9002}, {L"loz", 9674}, {L"spades", 9824},
    {L"clubs", 9827}, {L"hearts", 9829}, {L"diams", 9830},
};

// Latin-1's names, U+00A0 on.
const wchar_t* const kLatin1[] = {
    L"nbsp", L"iexcl", L"cent", L"pound", L"curren", L"yen", L"brvbar", L"sect", L"uml", L"copy", L"ordf", L"laquo",
    L"not", L"shy", L"reg", L"macr", L"deg", L"plusmn", L"sup2", L"sup3", L"acute", L"micro", L"para", L"middot",
    L"cedil", L"sup1", L"ordm", L"raquo", L"frac14", L"frac12", L"frac34", L"iquest", L"Agrave", L"Aacute",
    L"Acirc", L"Atilde", L"Auml", L"Aring", L"AElig", L"Ccedil", L"Egrave", L"Eacute", L"Ecirc", L"Euml",
    L"Igrave", L"Iacute", L"Icirc", L"Iuml", L"ETH", L"Ntilde", L"Ograve", L"Oacute", L"Ocirc", L"Otilde", L"Ouml",
    L"times", L"Oslash", L"Ugrave", L"Uacute", L"Ucirc", L"Uuml", L"Yacute", L"THORN", L"szlig", L"agrave",
    L"aacute", L"acirc", L"atilde", L"auml", L"aring", L"aelig", L"ccedil", L"egrave", L"eacute", L"ecirc", L"euml",
    L"igrave", L"iacute", L"icirc", L"iuml", L"eth", L"ntilde", L"ograve", L"oacute", L"ocirc", L"otilde", L"ouml",
    L"divide", L"oslash", L"ugrave", L"uacute", L"ucirc", L"uuml", L"yacute", L"thorn", L"yuml",
};

// The character of a name, or 0.
uint32_t NamedCode(const std::wstring& name)
{
    for (size_t i = 0; i < std::size(kLatin1); ++i)
        if (name == kLatin1[i])
            return static_cast<uint32_t>(0xA0 + i);
    for (const NamedCharacter& named : kNamed)
        if (name == named.name)
            return named.code;
    return 0;
}

// The character of "#65" or "#x41", or 0 where it is no number or no character an HTML 4.01 page may hold.
uint32_t NumberedCode(const std::wstring& reference)
{
    const bool hex = reference.size() > 1 && (reference[1] == L'x' || reference[1] == L'X');
    const size_t start = hex ? 2 : 1;
    if (reference.size() <= start)
        return 0;
    uint32_t code = 0;
    for (size_t i = start; i < reference.size(); ++i)
    {
        const wchar_t c = reference[i];
        uint32_t digit;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<uint32_t>(c - L'0');
        else if (hex && c >= L'a' && c <= L'f')
            digit = static_cast<uint32_t>(c - L'a' + 10);
        else if (hex && c >= L'A' && c <= L'F')
            digit = static_cast<uint32_t>(c - L'A' + 10);
        else
            return 0;
        code = code * (hex ? 16 : 10) + digit;
        if (code > 0x10FFFF)
            return 0;
    }
    const bool allowed = code == 0x09 || code == 0x0A || code == 0x0D || (code >= 0x20 && code <= 0x7E) ||
                         (code >= 0xA0 && code <= 0xD7FF) || code >= 0xE000;
    return allowed ? code : 0;
}

void AppendCode(std::wstring& out, uint32_t code)
{
    if (sizeof(wchar_t) > 2 || code < 0x10000)
    {
        out += static_cast<wchar_t>(code);
        return;
    }
    code -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (code >> 10));
    out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f';
}

// The markup without its tags and comments.
std::wstring WithoutTags(const std::wstring& markup)
{
    std::wstring text;
    size_t i = 0;
    while (i < markup.size())
    {
        if (markup[i] != L'<' || (i + 1 < markup.size() && IsBlank(markup[i + 1])))
        {
            text += markup[i++];
            continue;
        }
        if (markup.compare(i, 4, L"<!--") == 0)
        {
            const size_t end = markup.find(L"-->", i + 4);
            i = end == std::wstring::npos ? markup.size() : end + 3;
            continue;
        }
        wchar_t quote = 0;
        for (++i; i < markup.size(); ++i)
        {
            if (quote)
                quote = markup[i] == quote ? 0 : quote;
            else if (markup[i] == L'"' || markup[i] == L'\'')
                quote = markup[i];
            else if (markup[i] == L'>')
                break;
        }
        ++i;
    }
    return text;
}

} // namespace

std::wstring PlainTextOfMarkup(const std::wstring& markup)
{
    const std::wstring text = WithoutTags(markup);
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const size_t end = text[i] == L'&' ? text.find(L';', i + 1) : std::wstring::npos;
        if (end != std::wstring::npos)
        {
            const std::wstring reference = text.substr(i + 1, end - i - 1);
            const uint32_t code = !reference.empty() && reference[0] == L'#' ? NumberedCode(reference) : NamedCode(reference);
            if (code != 0)
            {
                AppendCode(out, code);
                i = end + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

} // namespace pv
