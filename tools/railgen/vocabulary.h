// Shift-JIS pieces from which station and route names are built. Each entry is the byte
// sequence of the Japanese text in the comment beside it.
#pragma once

#include <array>
#include <string_view>

namespace railgen::vocabulary {

inline constexpr std::array<std::string_view, 138> kPlaceWords = {
    "\x8E\x44\x96\x79",          // 札幌
    "\x94\x9F\x8A\xD9",          // 函館
    "\x88\xAE\x90\xEC",          // 旭川
    "\x8B\xFA\x98\x48",          // 釧路
    "\x91\xD1\x8D\x4C",          // 帯広
    "\x8F\xAC\x92\x4D",          // 小樽
    "\x8E\xBA\x97\x96",          // 室蘭
    "\x96\x6B\x8C\xA9",          // 北見
    "\x93\xCF\x8F\xAC\x96\x71",  // 苫小牧
    "\x90\xC2\x90\x58",          // 青森
    "\x94\xAA\x8C\xCB",          // 八戸
    "\x8D\x4F\x91\x4F",          // 弘前
    "\x90\xB7\x89\xAA",          // 盛岡
    "\x89\xD4\x8A\xAA",          // 花巻
    "\x88\xEA\x8A\xD6",          // 一関
    "\x90\xE5\x91\xE4",          // 仙台
    "\x90\xCE\x8A\xAA",          // 石巻
    "\x8F\x48\x93\x63",          // 秋田
    "\x89\xA1\x8E\xE8",          // 横手
    "\x8E\x52\x8C\x60",          // 山形
    "\x95\xC4\x91\xF2",          // 米沢
    "\x8E\xF0\x93\x63",          // 酒田
    "\x95\x9F\x93\x87",          // 福島
    "\x8C\x53\x8E\x52",          // 郡山
    "\x89\xEF\x92\xC3",          // 会津
    "\x90\x85\x8C\xCB",          // 水戸
    "\x93\xFA\x97\xA7",          // 日立
    "\x93\x79\x89\x59",          // 土浦
    "\x89\x46\x93\x73\x8B\x7B",  // 宇都宮
    "\x8F\xAC\x8E\x52",          // 小山
    "\x93\xFA\x8C\xF5",          // 日光
    "\x91\x4F\x8B\xB4",          // 前橋
    "\x8D\x82\x8D\xE8",          // 高崎
    "\x8B\xCB\x90\xB6",          // 桐生
    "\x91\xE5\x8B\x7B",          // 大宮
    "\x90\xEC\x89\x7A",          // 川越
    "\x8C\x46\x92\x4A",          // 熊谷
    "\x90\xE7\x97\x74",          // 千葉
    "\x91\x44\x8B\xB4",          // 船橋
    "\x92\xB6\x8E\x71",          // 銚子
    "\x8A\xD9\x8E\x52",          // 館山
    "\x93\x8C\x8B\x9E",          // 東京
    "\x95\x69\x90\xEC",          // 品川
    "\x90\x56\x8F\x68",          // 新宿
    "\x8F\x61\x92\x4A",          // 渋谷
    "\x92\x72\x91\xDC",          // 池袋
    "\x8F\xE3\x96\xEC",          // 上野
    "\x94\xAA\x89\xA4\x8E\x71",  // 八王子
    "\x97\xA7\x90\xEC",          // 立川
    "\x89\xA1\x95\x6C",          // 横浜
    "\x90\xEC\x8D\xE8",          // 川崎
    "\x8A\x99\x91\x71",          // 鎌倉
    "\x8F\xAC\x93\x63\x8C\xB4",  // 小田原
    "\x90\x56\x8A\x83",          // 新潟
    "\x92\xB7\x89\xAA",          // 長岡
    "\x8F\xE3\x89\x7A",          // 上越
    "\x95\x78\x8E\x52",          // 富山
    "\x8D\x82\x89\xAA",          // 高岡
    "\x8B\xE0\x91\xF2",          // 金沢
    "\x8F\xAC\x8F\xBC",          // 小松
    "\x95\x9F\x88\xE4",          // 福井
    "\x93\xD6\x89\xEA",          // 敦賀
    "\x8D\x62\x95\x7B",          // 甲府
    "\x92\xB7\x96\xEC",          // 長野
    "\x8F\xBC\x96\x7B",          // 松本
    "\x8F\xE3\x93\x63",          // 上田
    "\x8A\xF2\x95\x8C",          // 岐阜
    "\x91\xE5\x8A\x5F",          // 大垣
    "\x8D\x82\x8E\x52",          // 高山
    "\x90\xC3\x89\xAA",          // 静岡
    "\x95\x6C\x8F\xBC",          // 浜松
    "\x8F\xC0\x92\xC3",          // 沼津
    "\x96\xBC\x8C\xC3\x89\xAE",  // 名古屋
    "\x96\x4C\x8B\xB4",          // 豊橋
    "\x89\xAA\x8D\xE8",          // 岡崎
    "\x96\x4C\x93\x63",          // 豊田
    "\x92\xC3",                  // 津
    "\x8E\x6C\x93\xFA\x8E\x73",  // 四日市
    "\x88\xC9\x90\xA8",          // 伊勢
    "\x91\xE5\x92\xC3",          // 大津
    "\x95\x46\x8D\xAA",          // 彦根
    "\x8B\x9E\x93\x73",          // 京都
    "\x95\x91\x92\xDF",          // 舞鶴
    "\x91\xE5\x8D\xE3",          // 大阪
    "\x8D\xE4",                  // 堺
    "\x96\x87\x95\xFB",          // 枚方
    "\x90\x5F\x8C\xCB",          // 神戸
    "\x95\x50\x98\x48",          // 姫路
    "\x96\xBE\x90\xCE",          // 明石
    "\x93\xDE\x97\xC7",          // 奈良
    "\x93\x56\x97\x9D",          // 天理
    "\x98\x61\x89\xCC\x8E\x52",  // 和歌山
    "\x93\x63\x95\xD3",          // 田辺
    "\x92\xB9\x8E\xE6",          // 鳥取
    "\x95\xC4\x8E\x71",          // 米子
    "\x8F\xBC\x8D\x5D",          // 松江
    "\x8F\x6F\x89\x5F",          // 出雲
    "\x89\xAA\x8E\x52",          // 岡山
    "\x91\x71\x95\x7E",          // 倉敷
    "\x92\xC3\x8E\x52",          // 津山
    "\x8D\x4C\x93\x87",          // 広島
    "\x95\x9F\x8E\x52",          // 福山
    "\x8C\xE0",                  // 呉
    "\x94\xF6\x93\xB9",          // 尾道
    "\x8E\x52\x8C\xFB",          // 山口
    "\x89\xBA\x8A\xD6",          // 下関
    "\x89\x46\x95\x94",          // 宇部
    "\x93\xBF\x93\x87",          // 徳島
    "\x8D\x82\x8F\xBC",          // 高松
    "\x8A\xDB\x8B\x54",          // 丸亀
    "\x8F\xBC\x8E\x52",          // 松山
    "\x8D\xA1\x8E\xA1",          // 今治
    "\x8D\x82\x92\x6D",          // 高知
    "\x95\x9F\x89\xAA",          // 福岡
    "\x94\x8E\x91\xBD",          // 博多
    "\x8F\xAC\x91\x71",          // 小倉
    "\x8B\x76\x97\xAF\x95\xC4",  // 久留米
    "\x8D\xB2\x89\xEA",          // 佐賀
    "\x93\x82\x92\xC3",          // 唐津
    "\x92\xB7\x8D\xE8",          // 長崎
    "\x8D\xB2\x90\xA2\x95\xDB",  // 佐世保
    "\x8C\x46\x96\x7B",          // 熊本
    "\x94\xAA\x91\xE3",          // 八代
    "\x91\xE5\x95\xAA",          // 大分
    "\x95\xCA\x95\x7B",          // 別府
    "\x8B\x7B\x8D\xE8",          // 宮崎
    "\x89\x84\x89\xAA",          // 延岡
    "\x8E\xAD\x8E\x99\x93\x87",  // 鹿児島
    "\x90\xEC\x93\xE0",          // 川内
    "\x93\xDF\x94\x65",          // 那覇
    "\x96\xBC\x8C\xEC",          // 名護
    "\x94\x5C\x91\xE3",          // 能代
    "\x94\x5C\x93\x6F",          // 能登
    "\x95\x5C\x92\xAC",          // 表町
    "\x91\x5D\x8D\xAA",          // 曽根
    "\x8F\x5C\x8F\x9F",          // 十勝
    "\x8F\x40\x92\x4A",          // 宗谷
    "\x89\x93\x8C\x79",          // 遠軽
};

inline constexpr std::array<std::string_view, 100> kRegionWords = {
    "\x93\x8C\x8A\x43\x93\xB9",          // 東海道
    "\x8E\x52\x97\x7A",                  // 山陽
    "\x93\x8C\x96\x6B",                  // 東北
    "\x94\x9F\x8A\xD9",                  // 函館
    "\x93\xFA\x96\x4C",                  // 日豊
    "\x8E\xAD\x8E\x99\x93\x87",          // 鹿児島
    "\x92\x86\x89\x9B",                  // 中央
    "\x96\x6B\x97\xA4",                  // 北陸
    "\x8E\x52\x89\x41",                  // 山陰
    "\x89\x9C\x89\x48",                  // 奥羽
    "\x8F\xE3\x89\x7A",                  // 上越
    "\x90\x4D\x89\x7A",                  // 信越
    "\x89\x48\x89\x7A",                  // 羽越
    "\x94\xD6\x89\x7A",                  // 磐越
    "\x8F\xED\x94\xD6",                  // 常磐
    "\x91\x8D\x95\x90",                  // 総武
    "\x8B\x9E\x97\x74",                  // 京葉
    "\x93\xE0\x96\x5B",                  // 内房
    "\x8A\x4F\x96\x5B",                  // 外房
    "\x95\x90\x91\xA0\x96\xEC",          // 武蔵野
    "\x93\xEC\x95\x90",                  // 南武
    "\x89\xA1\x90\x7B\x89\xEA",          // 横須賀
    "\x91\x8A\x96\xCD",                  // 相模
    "\x90\x67\x89\x84",                  // 身延
    "\x94\xD1\x93\x63",                  // 飯田
    "\x8B\x49\x90\xA8",                  // 紀勢
    "\x8A\xD6\x90\xBC",                  // 関西
    "\x91\x90\x92\xC3",                  // 草津
    "\x8C\xCE\x90\xBC",                  // 湖西
    "\x95\x9F\x92\x6D\x8E\x52",          // 福知山
    "\x94\x64\x92\x41",                  // 播但
    "\x95\x50\x90\x56",                  // 姫新
    "\x88\xF6\x94\xFC",                  // 因美
    "\x94\x8C\x94\xF5",                  // 伯備
    "\x8C\x7C\x94\xF5",                  // 芸備
    "\x95\x9F\x89\x96",                  // 福塩
    "\x8A\xE2\x93\xBF",                  // 岩徳
    "\x94\xFC\x94\x49",                  // 美祢
    "\x97\x5C\x8E\x5D",                  // 予讃
    "\x93\x79\x8E\x5D",                  // 土讃
    "\x8D\x82\x93\xBF",                  // 高徳
    "\x96\xB4\x8A\xF2",                  // 牟岐
    "\x92\x7D\x94\xEC",                  // 筑肥
    "\x92\x7D\x96\x4C",                  // 筑豊
    "\x8B\x76\x91\xE5",                  // 久大
    "\x96\x4C\x94\xEC",                  // 豊肥
    "\x94\xEC\x8E\x46",                  // 肥薩
    "\x8E\x77\x8F\x68\x96\x8D\x8D\xE8",  // 指宿枕崎
    "\x93\xFA\x93\xEC",                  // 日南
    "\x8B\x67\x93\x73",                  // 吉都
    "\x90\xCE\x96\x6B",                  // 石北
    "\x8B\xFA\x96\xD4",                  // 釧網
    "\x8D\xAA\x8E\xBA",                  // 根室
    "\x97\xAF\x96\x47",                  // 留萌
    "\x90\xE7\x8D\xCE",                  // 千歳
    "\x90\xCE\x8F\x9F",                  // 石勝
    "\x8E\x44\x8F\xC0",                  // 札沼
    "\x95\x78\x97\xC7\x96\xEC",          // 富良野
    "\x89\xD4\x97\xD6",                  // 花輪
    "\x93\x63\x91\xF2\x8C\xCE",          // 田沢湖
    "\x96\x6B\x8F\xE3",                  // 北上
    "\x8A\x98\x90\xCE",                  // 釜石
    "\x91\xE5\x91\x44\x93\x6E",          // 大船渡
    "\x8B\x43\x90\xE5\x8F\xC0",          // 気仙沼
    "\x90\xE5\x8E\x52",                  // 仙山
    "\x90\xE5\x90\xCE",                  // 仙石
    "\x97\xA4\x89\x48\x93\x8C",          // 陸羽東
    "\x97\xA4\x89\x48\x90\xBC",          // 陸羽西
    "\x95\xC4\x8D\xE2",                  // 米坂
    "\x91\xFC\x8C\xA9",                  // 只見
    "\x90\x85\x8C\x53",                  // 水郡
    "\x97\xBC\x96\xD1",                  // 両毛
    "\x8C\xE1\x8D\xC8",                  // 吾妻
    "\x94\xAA\x8D\x82",                  // 八高
    "\x89\x47\x8E\x52",                  // 烏山
    "\x91\xE5\x8E\x85",                  // 大糸
    "\x8F\xAC\x8A\x43",                  // 小海
    "\x95\x58\x8C\xA9",                  // 氷見
    "\x8F\xE9\x92\x5B",                  // 城端
    "\x89\x7A\x94\xFC\x96\x6B",          // 越美北
    "\x8F\xAC\x95\x6C",                  // 小浜
    "\x8D\xF7\x88\xE4",                  // 桜井
    "\x95\xD0\x92\xAC",                  // 片町
    "\x96\xD8\x8E\x9F",                  // 木次
    "\x8E\x4F\x8D\x5D",                  // 三江
    "\x89\x46\x96\xEC",                  // 宇野
    "\x90\xD4\x95\xE4",                  // 赤穂
    "\x8B\x67\x94\xF5",                  // 吉備
    "\x89\xC2\x95\x94",                  // 可部
    "\x8F\xAC\x96\xEC\x93\x63",          // 小野田
    "\x96\xC2\x96\xE5",                  // 鳴門
    "\x93\xE0\x8E\x71",                  // 内子
    "\x97\x5C\x93\x79",                  // 予土
    "\x91\xE5\x91\xBA",                  // 大村
    "\x8E\x4F\x8A\x70",                  // 三角
    "\x93\xFA\x8D\x82",                  // 日高
    "\x94\xAA\x8C\xCB",                  // 八戸
    "\x8E\x52\x93\x63",                  // 山田
    "\x8E\xC2\x83\x6D\x88\xE4",          // 篠ノ井
    "\x8C\xE4\x93\x61\x8F\xEA",          // 御殿場
};

inline constexpr std::array<std::string_view, 75> kKanjiPieces = {
    "\x8E\x52",  // 山
    "\x90\xEC",  // 川
    "\x93\x63",  // 田
    "\x96\xEC",  // 野
    "\x8C\xB4",  // 原
    "\x93\x87",  // 島
    "\x95\x6C",  // 浜
    "\x8D\xE8",  // 崎
    "\x89\xAA",  // 岡
    "\x88\xE4",  // 井
    "\x91\xF2",  // 沢
    "\x92\x4A",  // 谷
    "\x8B\x7B",  // 宮
    "\x8F\xBC",  // 松
    "\x8B\xB4",  // 橋
    "\x96\xD8",  // 木
    "\x90\x58",  // 森
    "\x97\xD1",  // 林
    "\x90\xCE",  // 石
    "\x8D\xE2",  // 坂
    "\x8F\xE9",  // 城
    "\x91\xE4",  // 台
    "\x8E\x9B",  // 寺
    "\x90\xA3",  // 瀬
    "\x92\xC3",  // 津
    "\x89\x59",  // 浦
    "\x8D\x5D",  // 江
    "\x8C\xCB",  // 戸
    "\x8D\xF7",  // 桜
    "\x94\x7E",  // 梅
    "\x92\x7C",  // 竹
    "\x8E\xE1",  // 若
    "\x89\x68",  // 栄
    "\x88\xAE",  // 旭
    "\x97\xCE",  // 緑
    "\x90\xF2",  // 泉
    "\x92\x72",  // 池
    "\x92\xDF",  // 鶴
    "\x8B\x54",  // 亀
    "\x91\xE9",  // 鷹
    "\x89\xD4",  // 花
    "\x93\xA1",  // 藤
    "\x96\xF6",  // 柳
    "\x90\x99",  // 杉
    "\x96\x78",  // 堀
    "\x8F\x4D",  // 舟
    "\x8D\x60",  // 港
    "\x96\xA9",  // 湊
    "\x8D\x72",  // 荒
    "\x91\xE5",  // 大
    "\x8F\xAC",  // 小
    "\x8D\x82",  // 高
    "\x92\xB7",  // 長
    "\x95\x9F",  // 福
    "\x95\x78",  // 富
    "\x8B\x67",  // 吉
    "\x90\xC2",  // 青
    "\x94\x92",  // 白
    "\x90\xD4",  // 赤
    "\x8B\xE0",  // 金
    "\x90\xE7",  // 千
    "\x94\xAA",  // 八
    "\x8E\x4F",  // 三
    "\x8F\xE3",  // 上
    "\x89\xBA",  // 下
    "\x92\x86",  // 中
    "\x96\x7B",  // 本
    "\x90\x56",  // 新
    "\x96\x6B",  // 北
    "\x93\xEC",  // 南
    "\x93\x8C",  // 東
    "\x90\xBC",  // 西
    "\x91\x5D",  // 曽
    "\x94\x5C",  // 能
    "\x95\x5C",  // 表
};

inline constexpr std::array<std::string_view, 9> kStationPrefixes = {
    "\x90\x56",  // 新
    "\x93\x8C",  // 東
    "\x90\xBC",  // 西
    "\x93\xEC",  // 南
    "\x96\x6B",  // 北
    "\x8F\xE3",  // 上
    "\x89\xBA",  // 下
    "\x92\x86",  // 中
    "\x96\x7B",  // 本
};

inline constexpr std::array<std::string_view, 22> kStationSuffixes = {
    "\x91\x4F",                          // 前
    "\x8C\xFB",                          // 口
    "\x92\xAC",                          // 町
    "\x91\xE4",                          // 台
    "\x83\x96\x8B\x75",                  // ヶ丘
    "\x89\xB7\x90\xF2",                  // 温泉
    "\x8C\xF6\x89\x80",                  // 公園
    "\x8D\x60",                          // 港
    "\x8A\x43\x8A\xDD",                  // 海岸
    "\x92\x86\x89\x9B",                  // 中央
    "\x96\x7B\x92\xAC",                  // 本町
    "\x8A\x77\x89\x80\x91\x4F",          // 学園前
    "\x8E\x73\x96\xF0\x8F\x8A\x91\x4F",  // 市役所前
    "\x92\x63\x92\x6E",                  // 団地
    "\x96\x6B\x8C\xFB",                  // 北口
    "\x93\xEC\x8C\xFB",                  // 南口
    "\x92\xCA",                          // 通
    "\x8B\xB4",                          // 橋
    "\x91\xE5\x8A\x77\x91\x4F",          // 大学前
    "\x95\x61\x89\x40\x91\x4F",          // 病院前
    "\x8E\x4F\x92\x9A\x96\xDA",          // 三丁目
    "\x83\x6D\x8B\x7B",                  // ノ宮
};

inline constexpr std::array<std::string_view, 6> kOperatorSuffixes = {
    "\x93\x64\x93\x53",                  // 電鉄
    "\x93\x53\x93\xB9",                  // 鉄道
    "\x93\x64\x8B\x43\x93\x53\x93\xB9",  // 電気鉄道
    "\x8B\x7D\x8D\x73\x93\x64\x93\x53",  // 急行電鉄
    "\x8C\xF0\x92\xCA",                  // 交通
    "\x8D\x82\x91\xAC\x93\x53\x93\xB9",  // 高速鉄道
};

inline constexpr std::array<std::string_view, 5> kCityTransitWords = {
    "\x8E\x73\x89\x63\x92\x6E\x89\xBA\x93\x53",          // 市営地下鉄
    "\x8E\x73\x93\x64",                                  // 市電
    "\x8E\x73\x8C\xF0\x92\xCA\x8B\xC7",                  // 市交通局
    "\x93\x73\x8E\x73\x8D\x82\x91\xAC\x93\x53\x93\xB9",  // 都市高速鉄道
    "\x90\x56\x8C\xF0\x92\xCA",                          // 新交通
};

inline constexpr std::array<std::string_view, 24> kTransitLineWords = {
    "\x93\xEC\x96\x6B",          // 南北
    "\x93\x8C\x90\xBC",          // 東西
    "\x8A\xC2\x8F\xF3",          // 環状
    "\x8B\xF3\x8D\x60",          // 空港
    "\x8A\x43\x8A\xDD",          // 海岸
    "\x97\xD5\x8A\x43",          // 臨海
    "\x8E\x52\x8E\xE8",          // 山手
    "\x92\x86\x89\x9B",          // 中央
    "\x8D\xF7\x92\xCA",          // 桜通
    "\x92\xDF\x95\x91",          // 鶴舞
    "\x96\xBC\x8F\xE9",          // 名城
    "\x8D\xE4\x8B\xD8",          // 堺筋
    "\x92\xB7\x96\x78",          // 長堀
    "\x8C\xE4\x93\xB0\x8B\xD8",  // 御堂筋
    "\x90\xE7\x93\xFA\x91\x4F",  // 千日前
    "\x92\x4A\x92\xAC",          // 谷町
    "\x8E\x6C\x82\xC2\x8B\xB4",  // 四つ橋
    "\x8D\xA1\x97\xA2\x8B\xD8",  // 今里筋
    "\x90\xF3\x91\x90",          // 浅草
    "\x8E\x4F\x93\x63",          // 三田
    "\x90\x56\x8F\x68",          // 新宿
    "\x91\xE5\x8D\x5D\x8C\xCB",  // 大江戸
    "\x8E\xB5\x8C\x47",          // 七隈
    "\x94\xA0\x8D\xE8",          // 箱崎
};

inline constexpr std::array<std::string_view, 3> kFreightWords = {
    "\x97\xD5\x8D\x60\x93\x53\x93\xB9",  // 臨港鉄道
    "\x89\xDD\x95\xA8\x93\x53\x93\xB9",  // 貨物鉄道
    "\x97\xD5\x8A\x43\x93\x53\x93\xB9",  // 臨海鉄道
};

inline constexpr std::array<std::string_view, 13> kBranchWords = {
    "\x96\x6B",          // 北
    "\x93\xEC",          // 南
    "\x93\x8C",          // 東
    "\x90\xBC",          // 西
    "\x8B\xF3\x8D\x60",  // 空港
    "\x8D\x60",          // 港
    "\x89\xDD\x95\xA8",  // 貨物
    "\x98\x41\x97\x8D",  // 連絡
    "\x92\x5A\x97\x8D",  // 短絡
    "\x96\x7B\x8D\x60",  // 本港
    "\x90\x56\x8D\x60",  // 新港
    "\x8E\x52",          // 山
    "\x89\xB7\x90\xF2",  // 温泉
};

inline constexpr std::string_view kLineSuffix = "\x90\xFC";                         // 線
inline constexpr std::string_view kMainLineSuffix = "\x96\x7B\x90\xFC";             // 本線
inline constexpr std::string_view kBranchSuffix = "\x8E\x78\x90\xFC";               // 支線
inline constexpr std::string_view kShinkansenSuffix = "\x90\x56\x8A\xB2\x90\xFC";   // 新幹線
inline constexpr std::string_view kRailwayLineSuffix = "\x93\x53\x93\xB9\x90\xFC";  // 鉄道線
inline constexpr std::string_view kStationSuffix = "\x89\x77";                      // 駅
inline constexpr std::string_view kHarbourLineSuffix = "\x97\xD5\x8D\x60\x90\xFC";  // 臨港線
inline constexpr std::string_view kFreightLineSuffix = "\x89\xDD\x95\xA8\x90\xFC";  // 貨物線
inline constexpr std::string_view kMonorailLineSuffix =
    "\x83\x82\x83\x6D\x83\x8C\x81\x5B\x83\x8B\x90\xFC";  // モノレール線
inline constexpr std::string_view kFunicularLineSuffix = "\x8D\x7C\x8D\xF5\x90\xFC";  // 鋼索線
inline constexpr std::string_view kNumberedPrefix = "\x91\xE6";                       // 第
inline constexpr std::string_view kFullWidthSpace = "\x81\x40";                       // 　
inline constexpr std::string_view kRailwayCompany = "\x93\x53\x93\xB9";               // 鉄道
inline constexpr std::string_view kOldPrefix = "\x8B\x8C";                            // 旧

// Full-width digits 0 to 9 start at this pair and differ in the second byte only.
inline constexpr char kFullWidthDigitLead = '\x82';
inline constexpr unsigned char kFullWidthZeroTrail = 0x4F;  // ０

}  // namespace railgen::vocabulary
