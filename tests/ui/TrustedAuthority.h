#pragma once

// A certificate authority of the test's own that the web engine trusts, and a certificate it
// signed for the test's sites: the engine takes the authorities of the user's NSS database in
// $HOME/.pki/nssdb (the test's own home), and openssl and certutil make them.

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <gtest/gtest.h>

namespace harkwell::test {

struct SiteCertificate {
    std::filesystem::path chain; // the site's certificate, then the authority's (PEM)
    std::filesystem::path key;
};

inline bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(60'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Makes the authority and the hosts' certificate in `folder`, and has the engine trust the
// authority; call before the engine first checks a certificate.
inline SiteCertificate trustedCertificateFor(const QStringList &hosts, const std::filesystem::path &folder)
{
    std::filesystem::create_directories(folder);
    const auto file = [&](const char *name) { return QString::fromStdString((folder / name).string()); };
    QStringList names;
    for (const QString &host : hosts)
        names << "DNS:" + host;
    QFile extensions(file("site.ext"));
    EXPECT_TRUE(extensions.open(QIODevice::WriteOnly));
    extensions.write(
        ("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=" + names.join(',') + "\n").toUtf8());
    extensions.close();

    EXPECT_TRUE(run("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                "/CN=Harkwell test authority", "-addext", "basicConstraints=critical,CA:true",
                                "-addext", "keyUsage=critical,keyCertSign,cRLSign", "-keyout", file("authority.key"),
                                "-out", file("authority.pem")}));
    EXPECT_TRUE(run("openssl", {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Harkwell test sites", "-keyout",
                                file("site.key"), "-out", file("site.csr")}));
    EXPECT_TRUE(run("openssl", {"x509", "-req", "-days", "2", "-in", file("site.csr"), "-CA", file("authority.pem"),
                                "-CAkey", file("authority.key"), "-CAcreateserial", "-extfile", file("site.ext"),
                                "-out", file("site.pem")}));
    QFile chain(file("chain.pem"));
    EXPECT_TRUE(chain.open(QIODevice::WriteOnly));
    for (const char *part : {"site.pem", "authority.pem"}) {
        QFile pem(file(part));
        EXPECT_TRUE(pem.open(QIODevice::ReadOnly));
        chain.write(pem.readAll());
    }
    chain.close();

    const std::filesystem::path database =
        std::filesystem::path(qEnvironmentVariable("HOME").toStdString()) / ".pki/nssdb";
    std::filesystem::create_directories(database);
    const QString where = "sql:" + QString::fromStdString(database.string());
    EXPECT_TRUE(run("certutil", {"-d", where, "-N", "--empty-password"}));
    EXPECT_TRUE(run("certutil",
                    {"-d", where, "-A", "-t", "C,,", "-n", "Harkwell test authority", "-i", file("authority.pem")}));
    return {folder / "chain.pem", folder / "site.key"};
}

} // namespace harkwell::test
