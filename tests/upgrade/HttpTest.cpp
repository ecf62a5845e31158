// The HTTP component against a real web server on 127.0.0.1, and against local files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/headless/PumpedDispatcher.h"
#include "tests/upgrade/LocalWebServer.h"
#include "upgrade/HTTP.h"

namespace fs = std::filesystem;

namespace {

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string BodyOf(TStream* stream) {
    auto* memory = dynamic_cast<TMemoryStream*>(stream);
    return memory ? memory->Data() : std::string(stream ? "<file>" : "<none>");
}

// Every notification of one component, as lines the test compares whole.
struct TRecorder {
    std::vector<std::string> Events;
    std::vector<std::string> Progress; // "bytes percent elapsed left rate"
    std::string Body;
    size_t Capacity = 0;
    int Completions = 0;

    void Wire(TauCustomHTTP& http) {
        http.OnHTTPDone = [this](TauCustomHTTP* h, const std::string& type, int64_t bytes,
                                 TStream* stream) {
            EXPECT_FALSE(h->Busy());
            Body = BodyOf(stream);
            Complete("done " + type + " " + std::to_string(bytes) + " pos" +
                     std::to_string(stream ? stream->Position() : -1));
        };
        http.OnHTTPIncomplete = [this](TauCustomHTTP*, const std::string&, int64_t length,
                                       int64_t bytes, TStream* stream) {
            Body = BodyOf(stream);
            if (auto* memory = dynamic_cast<TMemoryStream*>(stream)) Capacity = memory->Capacity();
            Complete("incomplete " + std::to_string(length) + " " + std::to_string(bytes));
        };
        http.OnHTTPError = [this](TauCustomHTTP*, int status, TStream* stream) {
            Body = BodyOf(stream);
            Complete("error " + std::to_string(status));
        };
        http.OnHTTPHostUnreachable = [this](TauCustomHTTP*) { Complete("unreachable"); };
        http.OnHTTPSkipped = [this](TauCustomHTTP*) { Complete("skipped"); };
        http.OnHTTPAborted = [this](TauCustomHTTP*) { Complete("aborted"); };
    }
    void WireProgress(TauCustomHTTP& http) {
        http.OnHTTPProgress = [this](TauCustomHTTP*, const std::string&, int64_t, int64_t bytes,
                                     int64_t elapsed, int64_t left, uint8_t percent, float rate,
                                     TStream* stream) {
            std::ostringstream line;
            line << bytes << " " << int(percent) << "% " << elapsed << "s " << left << "s " << rate
                 << " size" << stream->Size();
            Progress.push_back(line.str());
        };
    }
    void Complete(const std::string& line) {
        Events.push_back(line);
        ++Completions;
    }
    std::string Text() const {
        std::string text;
        for (const auto& line : Events)
            text += (text.empty() ? "" : "; ") + line;
        return text;
    }
};

class HttpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Server = new TLocalWebServer();
        AddRoutes(*Server);
        Server->Start();
    }
    static void TearDownTestSuite() {
        delete Server;
        Server = nullptr;
    }
    static void AddRoutes(TLocalWebServer& server);

    void SetUp() override {
        LiveBefore = TauEventThread::LiveCount();
        Folder = fs::temp_directory_path() /
                 ("quorvel-http-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        Http = std::make_unique<TauCustomHTTP>(Dispatcher);
        Http->SetProxy({TauHTTPAccessType::atDirect, 8080, "", ""});
        Log.Wire(*Http);
    }
    void TearDown() override {
        Http.reset();
        EXPECT_TRUE(
            Dispatcher.PumpUntil([&] { return TauEventThread::LiveCount() == LiveBefore; }));
        fs::remove_all(Folder);
    }

    // Fetches url and pumps until a completion notification has come; the log's text.
    std::string Fetch(const std::string& url, const std::string& outputFile = "") {
        Http->SetURL(url);
        Http->SetOutputFileName(outputFile);
        const int before = Log.Completions;
        EXPECT_TRUE(Http->Read());
        EXPECT_TRUE(Dispatcher.PumpUntil([&] { return Log.Completions > before; })) << url;
        return Log.Text();
    }
    // Pumps a while longer: nothing may arrive any more.
    void ExpectQuiet() {
        const size_t events = Log.Events.size(), progress = Log.Progress.size();
        Dispatcher.PumpUntil([] { return false; }, std::chrono::milliseconds(150));
        EXPECT_EQ(Log.Events.size(), events) << Log.Text();
        EXPECT_EQ(Log.Progress.size(), progress);
    }

    static TLocalWebServer* Server;
    static inline const std::string FileBody = Pattern(300000);
    platform::TPumpedDispatcher Dispatcher;
    std::unique_ptr<TauCustomHTTP> Http;
    TRecorder Log;
    fs::path Folder;
    int LiveBefore = 0;
};

TLocalWebServer* HttpTest::Server = nullptr;

// Sends size bytes in pieces with pauses, until the server stops.
httplib::ContentProvider SlowProvider(TLocalWebServer& server, size_t piece) {
    return [&server, piece](size_t offset, size_t length, httplib::DataSink& sink) {
        if (server.Stopping) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const std::string bytes = Pattern(offset + std::min(piece, length)).substr(offset);
        return sink.write(bytes.data(), bytes.size());
    };
}

void HttpTest::AddRoutes(TLocalWebServer& server) {
    auto& routes = server.Routes();
    routes.Get("/file", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(FileBody, "application/octet-stream");
    });
    routes.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= 5000) {
                sink.done();
                return true;
            }
            const std::string piece = Pattern(offset + 1000).substr(offset);
            return sink.write(piece.data(), piece.size());
        });
    });
    // Chunks, then the connection drops without the last chunk.
    routes.Get("/chunked-cut", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= 3000) return false;
            const std::string piece(1000, 'x');
            return sink.write(piece.data(), piece.size());
        });
    });
    // Announces 1000 bytes and sends 500; and a hostile length far beyond the body.
    for (const auto& [path, length] :
         {std::pair<const char*, size_t>{"/short", 1000},
          std::pair<const char*, size_t>{"/hostile", size_t(100) << 40}}) {
        routes.Get(path, [length](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(length, "text/plain",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= 500) return false;
                                         const std::string piece(500, 's');
                                         return sink.write(piece.data(), piece.size());
                                     });
        });
    }
    routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such file", "text/plain");
    });
    routes.Get("/secret", [](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization") == "Basic dXNlcjpzM2NyZXQ=") { // user:s3cret
            res.set_content("the secret", "text/plain");
            return;
        }
        res.status = 401;
        res.set_header("WWW-Authenticate", "Basic realm=\"Updates\", charset=\"UTF-8\"");
        res.set_content("who are you", "text/plain");
    });
    routes.Get("/slow", [&server](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(20000, "application/octet-stream", SlowProvider(server, 4000));
    });
    routes.Get("/stall", [&server](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(2000, "text/plain",
                                 [&server](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset == 0)
                                         return sink.write(std::string(1000, 'a').data(), 1000);
                                     for (int i = 0; i < 300 && !server.Stopping; ++i)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                     return false;
                                 });
    });
    routes.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Last-Modified", "Sun, 06 Nov 1994 08:49:37 GMT");
        res.set_header("Expires", "Mon, 01 Jan 2001 10:00:00 +0200");
        res.set_header("Content-Language", "zh-CN");
        // What the request carried, for the checks of agent, accept types, cache and range; the
        // range in a header, as the server answers a range with its part of the body.
        std::string echo;
        for (const char* name : {"User-Agent", "Accept", "Pragma"})
            echo += std::string(name) + "=" + req.get_header_value(name) + "\n";
        res.set_header("X-Asked-Range", req.get_header_value("Range"));
        res.set_content(echo, "text/plain; charset=utf-8");
    });
    routes.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const int left = std::stoi(req.matches[1]);
        res.set_redirect(left == 0 ? "/file" : "/redirect/" + std::to_string(left - 1));
    });
    routes.Get("/loop",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    routes.Get("/to-file-url", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname");
    });
    // A forward proxy: the request line carries the whole URL; it wants credentials.
    routes.Get(R"(http://quorvel\.invalid/proxied)", [](const httplib::Request& req,
                                                        httplib::Response& res) {
        if (req.get_header_value("Proxy-Authorization") != "Basic cHJveHk6cHc=") { // proxy:pw
            res.status = 407;
            res.set_header("Proxy-Authenticate", "Basic realm=\"proxy\"");
            return;
        }
        res.set_content("via proxy", "text/plain");
    });
}

TEST_F(HttpTest, BodiesIntoMemoryAndFilesWithAndWithoutLength) {
    EXPECT_EQ(Fetch(Server->Url("/file")), "done application/octet-stream 300000 pos0");
    EXPECT_TRUE(Log.Body == FileBody);

    // Without "://" the URL is fetched over http.
    Log.Events.clear();
    EXPECT_EQ(Fetch("127.0.0.1:" + std::to_string(Server->Port()) + "/file"),
              "done application/octet-stream 300000 pos0");

    // No Content-Length: accepted as it comes, and the percentage stays 0.
    Log.Events.clear();
    Log.WireProgress(*Http);
    EXPECT_EQ(Fetch(Server->Url("/chunked")), "done text/plain 5000 pos0");
    EXPECT_EQ(Log.Body, Pattern(5000));
    ASSERT_FALSE(Log.Progress.empty());
    for (const auto& line : Log.Progress)
        EXPECT_NE(line.find(" 0% "), std::string::npos) << line;

    // Into a file: the body lands there whole; no stream is handed over.
    Log.Events.clear();
    const fs::path target = Folder / "download.bin";
    std::ofstream(target) << "old contents";
    EXPECT_EQ(Fetch(Server->Url("/file"), target.string()),
              "done application/octet-stream 300000 pos-1");
    EXPECT_TRUE(ReadWhole(target) == FileBody);
}

TEST_F(HttpTest, ShortBodiesAndFailuresAreClassifiedAndTheirFilesRemoved) {
    const fs::path target = Folder / "partial.bin";
    struct TCase {
        std::string Path, Expected;
        bool ToFile;
    } cases[] = {
        {"/short", "incomplete 1000 500", true},
        {"/short", "incomplete 1000 500", false},
        // The connection drops before the last chunk: not a whole file, though no length was said.
        {"/chunked-cut", "incomplete 0 3000", true},
        {"/missing", "error 404", false},
        {"/missing", "error 404", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path + (c.ToFile ? " to a file" : " to memory"));
        Log.Events.clear();
        EXPECT_EQ(Fetch(Server->Url(c.Path), c.ToFile ? target.string() : ""), c.Expected);
        EXPECT_FALSE(fs::exists(target));
    }
    Log.Events.clear();
    Fetch(Server->Url("/missing"));
    EXPECT_EQ(Log.Body, "no such file"); // the error body is handed over

    // Nobody listens on a port that was just closed.
    TLocalWebServer closed;
    closed.Start();
    const std::string url = closed.Url("/file");
    closed.Stop();
    Log.Events.clear();
    EXPECT_EQ(Fetch(url), "unreachable");
}

TEST_F(HttpTest, HostileContentLengthIsNotAllocated) {
    EXPECT_EQ(Fetch(Server->Url("/hostile")), "incomplete 109951162777600 500");
    EXPECT_EQ(Log.Body, std::string(500, 's'));
    EXPECT_LE(Log.Capacity, size_t(TMemoryStream::kReserveCap));
}

TEST_F(HttpTest, PasswordRequestWithRealmAndANewAttempt) {
    // No handler: the 401 is an error like any other.
    EXPECT_EQ(Fetch(Server->Url("/secret")), "error 401");

    std::vector<std::string> realms;
    Http->OnHTTPPasswordRequest = [&](TauCustomHTTP* sender, const std::string& realm,
                                      bool& tryAgain) {
        realms.push_back(realm);
        EXPECT_FALSE(tryAgain);
        if (realms.size() == 1) {
            sender->SetHTTPUsername("user");
            sender->SetHTTPPassword("wrong");
        } else {
            sender->SetHTTPPassword("s3cret");
        }
        tryAgain = true;
    };
    Log.Events.clear();
    EXPECT_EQ(Fetch(Server->Url("/secret")), "done text/plain 10 pos0");
    EXPECT_EQ(Log.Body, "the secret");
    EXPECT_EQ(realms, (std::vector<std::string>{"Updates", "Updates"}));

    // Credentials in the URL win over the component's.
    Http->SetHTTPPassword("wrong");
    Http->OnHTTPPasswordRequest = nullptr;
    Log.Events.clear();
    EXPECT_EQ(Fetch("http://user:s3cret@127.0.0.1:" + std::to_string(Server->Port()) + "/secret"),
              "done text/plain 10 pos0");
}

TEST_F(HttpTest, ProxyUseAndProxyAuthentication) {
    Http->SetProxy({TauHTTPAccessType::atUseProxy, Server->Port(), "127.0.0.1", ""});
    EXPECT_EQ(Fetch("http://quorvel.invalid/proxied"), "error 407");

    int asked = 0;
    Http->OnProxyAuthenticationRequest = [&](TauCustomHTTP*, std::string& user,
                                             std::string& password, bool& tryAgain) {
        ++asked;
        user = "proxy";
        password = "pw";
        tryAgain = true;
    };
    Log.Events.clear();
    EXPECT_EQ(Fetch("http://quorvel.invalid/proxied"), "done text/plain 9 pos0");
    EXPECT_EQ(Log.Body, "via proxy");
    EXPECT_EQ(asked, 1);

    // The bypass list sends 127.0.0.1 straight to the server, not through the proxy.
    Http->SetProxy({TauHTTPAccessType::atUseProxy, 9, "127.0.0.1", "127.0.0.1;"});
    Log.Events.clear();
    EXPECT_EQ(Fetch(Server->Url("/chunked")), "done text/plain 5000 pos0");
}

TEST_F(HttpTest, HeaderInfoCarriesTheRequestAndTheDatesAndMayDecline) {
    std::string raw, type, language;
    TDateTime lastModified = -1, expires = -1, date = -1;
    int64_t length = -1;
    bool accept = true;
    Http->OnHTTPHeaderInfo = [&](TauCustomHTTP*, const std::string& rawHeaders,
                                 const std::string& contentType, const std::string& contentLanguage,
                                 const std::string&, const std::string&, int64_t contentLength,
                                 TDateTime sent, TDateTime modified, TDateTime expiry,
                                 bool& continueTransfer) {
        EXPECT_TRUE(continueTransfer);
        raw = rawHeaders;
        type = contentType;
        language = contentLanguage;
        length = contentLength;
        date = sent;
        lastModified = modified;
        expires = expiry;
        continueTransfer = accept;
    };
    Http->SetUseCache(false);
    Http->SetAcceptTypes("text/plain");
    EXPECT_EQ(Fetch(Server->Url("/headers")).substr(0, 31), "done text/plain; charset=utf-8 ");
    EXPECT_EQ(Log.Body, "User-Agent=Quorvel-Updater/" + std::string(QUORVEL_VERSION_TEXT) +
                            "\nAccept=text/plain\nPragma=no-cache\n");
    EXPECT_EQ(raw.substr(0, 15), "HTTP/1.1 200 OK");
    EXPECT_NE(raw.find("Content-Language: zh-CN\r\n"), std::string::npos);
    EXPECT_EQ(type, "text/plain; charset=utf-8");
    EXPECT_EQ(language, "zh-CN");
    EXPECT_EQ(length, static_cast<int64_t>(Log.Body.size()));
    EXPECT_EQ(date, 0); // no Date header
    EXPECT_EQ(lastModified, HttpDateToLocal("Sun, 06 Nov 1994 08:49:37 GMT"));
    EXPECT_EQ(expires, HttpDateToLocal("Mon, 01 Jan 2001 08:00:00 GMT"));
    EXPECT_NE(lastModified, 0);

    EXPECT_NE(raw.find("X-Asked-Range: \r\n"), std::string::npos);
    for (const auto& [range, header] :
         {std::pair<TauHTTPRange, std::string>{{100, 0}, "bytes=100-"},
          std::pair<TauHTTPRange, std::string>{{5, 10}, "bytes=5-10"}}) {
        Http->SetRange(range);
        Fetch(Server->Url("/headers"));
        EXPECT_NE(raw.find("X-Asked-Range: " + header + "\r\n"), std::string::npos) << raw;
    }
    Http->SetRange({0, 0});

    // Declined: no output file is created, and only OnHTTPSkipped follows.
    accept = false;
    Log.Events.clear();
    const fs::path target = Folder / "never.bin";
    EXPECT_EQ(Fetch(Server->Url("/file"), target.string()), "skipped");
    EXPECT_FALSE(fs::exists(target));
    ExpectQuiet();
}

TEST_F(HttpTest, RedirectsWithinHttpAtMostFiveTimes) {
    EXPECT_EQ(Fetch(Server->Url("/redirect/4")),
              "done application/octet-stream 300000 pos0"); // 5 hops
    struct TCase {
        const char* Path;
    } refused[] = {{"/redirect/5"}, {"/loop"}, {"/to-file-url"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Path);
        Log.Events.clear();
        EXPECT_EQ(Fetch(Server->Url(c.Path)), "error 302");
    }
}

TEST_F(HttpTest, FileUrlsAndTheProgressFigures) {
    const fs::path file = Folder / "local file.bin";
    std::ofstream(file, std::ios::binary) << Pattern(10200);
    Log.WireProgress(*Http);
    Http->SetTransferBufferSize(10); // brought up to 255
    EXPECT_EQ(Http->TransferBufferSize(), 255);
    EXPECT_EQ(Fetch("file://" + Folder.string() + "/local%20file.bin"), "done  10200 pos0");
    EXPECT_EQ(Log.Body, Pattern(10200));
    // The first block and the last are always reported. 2.5% rounds half to even; the rate is
    // in KB while no whole second has passed.
    ASSERT_GE(Log.Progress.size(), 2u);
    EXPECT_EQ(Log.Progress.front(), "255 2% 0s 0s 0.249023 size255");
    EXPECT_EQ(Log.Progress.back(), "10200 100% 0s 0s 9.96094 size10200");
    // Between them at most one per 50 ms.
    EXPECT_LT(Log.Progress.size(), 10u);

    Log.Events.clear();
    EXPECT_EQ(Fetch("file://" + Folder.string() + "/missing.bin"), "error 404");
    Log.Events.clear();
    EXPECT_EQ(Fetch("file://elsewhere.example" + file.string()),
              "error 404"); // not this computer's
}

TEST_F(HttpTest, SlowBodyReportsEveryBlockAndAbortStopsEverything) {
    Log.WireProgress(*Http);
    EXPECT_EQ(Fetch(Server->Url("/slow")), "done application/octet-stream 20000 pos0");
    ASSERT_GE(Log.Progress.size(), 2u);
    EXPECT_EQ(Log.Progress.back().substr(0, 11), "20000 100% ");

    // Aborted from a progress handler (the worker waits for it) ...
    const fs::path target = Folder / "aborted.bin";
    Log.Events.clear();
    Log.Progress.clear();
    Http->OnHTTPProgress = [&](TauCustomHTTP* sender, const std::string&, int64_t, int64_t, int64_t,
                               int64_t, uint8_t, float, TStream*) {
        Log.Progress.push_back("progress");
        sender->AbortTransfer();
        EXPECT_FALSE(sender->Busy());
    };
    EXPECT_EQ(Fetch(Server->Url("/slow"), target.string()), "aborted");
    ExpectQuiet();
    EXPECT_EQ(Log.Progress.size(), 1u);
    EXPECT_TRUE(fs::exists(target)); // a partly written file stays

    // ... and from outside while the worker waits for the network.
    Http->OnHTTPProgress = nullptr;
    Log.Events.clear();
    Http->SetURL(Server->Url("/stall"));
    Http->SetOutputFileName("");
    ASSERT_TRUE(Http->Read());
    Dispatcher.PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(Http->Busy());
    EXPECT_FALSE(Http->Read()); // one transfer at a time
    Http->AbortTransfer();
    EXPECT_EQ(Log.Text(), "aborted");
    ExpectQuiet();
}

TEST_F(HttpTest, ReceiveTimeoutEndsAStalledBody) {
    Http->SetTimeouts({0, 300, 0});
    EXPECT_EQ(Fetch(Server->Url("/stall")), "incomplete 2000 1000");
}

TEST_F(HttpTest, NextTransferFromTheDoneHandlerAndFreedDuringATransfer) {
    std::vector<std::string> queue = {Server->Url("/chunked"), Server->Url("/missing")};
    Http->OnHTTPDone = [&](TauCustomHTTP* sender, const std::string&, int64_t bytes, TStream*) {
        Log.Complete("done " + std::to_string(bytes));
        if (!queue.empty()) {
            sender->SetURL(queue.front());
            queue.erase(queue.begin());
            EXPECT_TRUE(sender->Read());
        }
    };
    Http->SetURL(Server->Url("/file"));
    ASSERT_TRUE(Http->Read());
    ASSERT_TRUE(Dispatcher.PumpUntil([&] { return Log.Completions == 3; }));
    EXPECT_EQ(Log.Text(), "done 300000; done 5000; error 404");

    // Freed while the worker reads, and freed from inside its own progress notification.
    for (bool fromHandler : {false, true}) {
        SCOPED_TRACE(fromHandler ? "from the handler" : "from outside");
        Log.Events.clear();
        Http = std::make_unique<TauCustomHTTP>(Dispatcher);
        Http->SetProxy({TauHTTPAccessType::atDirect, 8080, "", ""});
        Log.Wire(*Http);
        bool progressed = false;
        Http->OnHTTPProgress = [&](TauCustomHTTP*, const std::string&, int64_t, int64_t, int64_t,
                                   int64_t, uint8_t, float, TStream*) {
            progressed = true;
            if (fromHandler) Http.reset();
        };
        Http->SetURL(Server->Url("/slow"));
        ASSERT_TRUE(Http->Read());
        ASSERT_TRUE(Dispatcher.PumpUntil([&] { return progressed; }));
        Http.reset();
        ExpectQuiet();
        EXPECT_EQ(Log.Text(), "");
    }
}

TEST_F(HttpTest, OutputFileThatCannotBeCreated) {
    const std::string target = (Folder / "no such folder" / "x.bin").string();
    // With a known length the body would be lost unreported: an error of our own says so.
    EXPECT_EQ(Fetch(Server->Url("/file"), target), "error -2");
    Log.Events.clear();
    EXPECT_EQ(Fetch(Server->Url("/chunked"), target), "incomplete 0 0");
    EXPECT_EQ(Log.Body, "<none>");
}

} // namespace

namespace {

TEST_F(HttpTest, HttpsTrustsOnlyVerifiedCertificates) {
    const fs::path certificate = Folder / "cert.pem", key = Folder / "key.pem";
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
        "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key.string() + "' -out '" + certificate.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    TLocalWebServer tls(certificate.string(), key.string());
    tls.Routes().Get("/file", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(FileBody, "application/octet-stream");
    });
    tls.Start();

    Http->SetCertificateAuthorityFile(certificate.string());
    EXPECT_EQ(Fetch(tls.Url("/file")), "done application/octet-stream 300000 pos0");
    EXPECT_TRUE(Log.Body == FileBody);

    // The system's authorities do not know the test's certificate: no connection, no body.
    Http->SetCertificateAuthorityFile("");
    Log.Events.clear();
    EXPECT_EQ(Fetch(tls.Url("/file")), "unreachable");
}

} // namespace
