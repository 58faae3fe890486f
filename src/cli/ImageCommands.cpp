// to-image, from-image: profiles and codeplug image files without windows or
// a radio. An image file holds the 2148 bytes of the codeplug image exactly.

#include "cli/Commands.h"
#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "model/ProfileDocument.h"
#include "settings/UserPrompt.h"

#include <QCommandLineParser>
#include <optional>

namespace Cli {

namespace {

int RunToImage(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The image file to write."), QStringLiteral("IMAGE"));
    const QCommandLineOption base(QStringLiteral("base"),
                                  QStringLiteral("Convert over this image instead of a cleared one."), QStringLiteral("IMAGE"));
    const QCommandLineOption radioVersion(QStringLiteral("radio-codeplug-version"),
                                          QStringLiteral("Codeplug version of the radio (default: the profile's)."),
                                          QStringLiteral("N"));
    parser.addOptions({output, base, radioVersion});
    if (!ParseArguments(parser, QStringLiteral("to-image"), arguments, 1))
        return Usage;
    if (!parser.isSet(output))
        return UsageError(QStringLiteral("to-image: -o IMAGE is required"));
    std::optional<quint8> version;
    if (parser.isSet(radioVersion)) {
        bool ok = false;
        const uint n = parser.value(radioVersion).toUInt(&ok);
        if (!ok || n > 255)
            return UsageError(QStringLiteral("to-image: --radio-codeplug-version takes a number from 0 to 255"));
        version = quint8(n);
    }

    const QString path = parser.positionalArguments().front();
    QStringList inputs{path};
    if (parser.isSet(base))
        inputs << parser.value(base);
    if (!CheckOutput(parser.value(output), inputs))
        return Failed;
    VirtualCP image;
    if (parser.isSet(base)) {
        const std::optional<VirtualCP> read = ReadImageFile(parser.value(base));
        if (!read)
            return Failed;
        image = *read;
    }

    // Opened as the program opens a file: the compatibility check first, then
    // the profile loaded from the file's text.
    if (!LoadLanguageAndInstallation())
        return Failed;
    CProfileDocument document(AppPrompt());
    if (!OpenProfile(document, path))
        return Failed;
    CRadioIdentity radio;
    if (version) {
        radio.codeplugVersion = *version;
    } else {
        const CDataItem factory = document.Element(QStringLiteral("factory_setting"));
        radio.codeplugVersion = quint8(factory.GetAttributeValue(QStringLiteral("codeplug_version")).toUInt());
    }
    document.GetVirtualCPData(image, radio);
    return WriteImageFile(parser.value(output), image) ? Success : Failed;
}

int RunFromImage(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The profile file to write."), QStringLiteral("FILE"));
    parser.addOption(output);
    if (!ParseArguments(parser, QStringLiteral("from-image"), arguments, 1))
        return Usage;
    if (!parser.isSet(output))
        return UsageError(QStringLiteral("from-image: -o FILE is required"));
    const QString path = parser.positionalArguments().front();
    if (!CheckOutput(parser.value(output), {path}))
        return Failed;
    const std::optional<VirtualCP> image = ReadImageFile(path);
    if (!image)
        return Failed;

    // Made as a new document is made from a radio just read, and saved as
    // the document saves it.
    if (!LoadLanguageAndInstallation())
        return Failed;
    CProfileDocument document(AppPrompt());
    if (!document.NewFromImage(*image) || !document.ApplySaveRulesAndWrite(parser.value(output))) {
        if (!document.LastTrace().isEmpty())
            PrintError(document.LastTrace().trimmed());
        return Failed;
    }
    return Success;
}

} // namespace

int ToImage(const QStringList &arguments)
{
    return Reporting(RunToImage, arguments);
}

int FromImage(const QStringList &arguments)
{
    return Reporting(RunFromImage, arguments);
}

} // namespace Cli
