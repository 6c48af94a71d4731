#include "logs/history.h"

#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"
#include "logs/error_log.h"
#include "platform/fault.h"
#include "station/update.h"

namespace zephyx {

namespace {

const std::string kHistoryFile = "WX.HST";
const std::string kYearToDateFile = "YTD.DAT";
const std::string kErrorFile = "WX.ERR";

// YTD.DAT: two lines in gauge counts, the month's and the year's rain.
void write_year_to_date(Node& node, float month_counts, float year_counts) {
    node.platform.files.replace(
        kYearToDateFile, format_print(month_counts) + "\r\n" + format_print(year_counts) + "\r\n");
    node.state.rain.rain_month = month_counts;
    node.state.rain.rain_year = year_counts;
}

// The data log under the name of the month of `old_date` (MM-DD-YYYY gives
// MMYY.LOG), unless that name is taken.
void file_data_log(Node& node, const std::string& old_date) {
    FileSystem& files = node.platform.files;
    const std::string& log_name = node.config.log_name;
    if (old_date.size() != 10 || !files.exists(log_name)) return;
    const std::string monthly = old_date.substr(0, 2) + old_date.substr(8, 2) + ".LOG";
    if (files.present(monthly)) {
        files.append(kErrorFile, "UNABLE TO RE-NAME MONTHLY FILE... Already exists\r\n");
        return;
    }
    files.rename(log_name, monthly);
}

// The same; a refused rename is recorded and leaves the log under its name,
// as a name already taken does, so what follows it still runs.
void file_monthly_log(Node& node, const std::string& old_date) {
    try {
        file_data_log(node, old_date);
    } catch (const Fault& fault) {
        handle_fault(node, fault);
    }
}

// The month total of YTD.DAT starts again at 0; the year total stays.
void start_month_total(Node& node) {
    if (!node.platform.files.exists(kYearToDateFile)) return;
    // The file's own totals: an operator may have put them in while the node runs.
    read_year_to_date(node);
    node.platform.files.replace(
        kYearToDateFile,
        format_print(std::int16_t{0}) + "\r\n" + format_print(node.state.rain.rain_year) + "\r\n");
    node.state.rain.rain_month = 0;
}

}  // namespace

void write_daily_history(Node& node, const std::string& date, float rain_counts) {
    const OwnExtremes& x = node.state.extremes;
    const auto gauge = static_cast<float>(node.config.rain_gauge_factor);
    try {
        node.platform.files.append(
            kHistoryFile, format_written({date, x.peak_wind, x.peak_wind_time,
                                          x.peak_wind_direction, x.high_temperature, x.high_time,
                                          x.low_temperature, x.low_time, rain_counts / gauge}));
    } catch (...) {
        // The next day must not start from this day's extremes.
        end_of_day_reset(node);
        throw;
    }
    end_of_day_reset(node);
}

void update_year_to_date(Node& node, float rain_counts) {
    if (!node.platform.files.exists(kYearToDateFile)) return;
    // The file's own totals: an operator may have put them in while the node runs.
    read_year_to_date(node);
    const RainTally& r = node.state.rain;
    write_year_to_date(node, r.rain_month + rain_counts, r.rain_year + rain_counts);
}

void read_year_to_date(Node& node) {
    // YTD.DAT: two numbers, the month's and the year's rain before today, in gauge counts.
    if (!node.platform.files.exists(kYearToDateFile)) return;
    TextReader reader{node.platform.files.read_all(kYearToDateFile)};
    float month = 0;
    float year = 0;
    read_item(reader, month);
    read_item(reader, year);
    node.state.rain.rain_month = month;
    node.state.rain.rain_year = year;
}

void monthly_rollover(Node& node, const std::string& previous_date) {
    file_monthly_log(node, previous_date);
    start_month_total(node);
}

void catch_up_month(Node& node) {
    FileSystem& files = node.platform.files;
    const LocalTime now = node.platform.clock.now();
    auto earlier_month = [&](const std::optional<LocalTime>& written) {
        return written && written->year * 12 + written->month < now.year * 12 + now.month;
    };
    const std::optional<LocalTime> log_written = files.modified(node.config.log_name);
    if (earlier_month(log_written)) file_monthly_log(node, date_text(*log_written));
    if (earlier_month(files.modified(kYearToDateFile))) start_month_total(node);
}

}  // namespace zephyx
