// Laying out the product news: the rich text of a news file of the largest
// size that is taken (4 MB), made of many small formatting runs, filled into
// the news window's document.
#include "zel/app/news/core/ProductNews.h"
#include "zel/app/news/NewsTextDocument.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

using namespace zel;

namespace {

QByteArray ManyRuns(qsizetype size) {
    const QByteArray run = "{\\b a}{\\i b}";
    QByteArray text = "{\\rtf1 ";
    while (text.size() + run.size() < size - 1) text += run;
    return text + "}";
}

void FillNews(benchmark::State& state) {
    const QByteArray text = ManyRuns(state.range(0));
    for (auto _ : state) {
        QTextDocument document;
        FillNewsDocument(&document, text);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

BENCHMARK(FillNews)->Arg(128 * 1024)->Arg(kMaxNewsBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
