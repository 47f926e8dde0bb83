-- Demo advertisements: every kind, several regions and categories, this
-- month and the next; their banners are drawn by the run command.
INSERT INTO events (title, image_file, body_text, start_at, end_at, advertise, category_code,
                    kind, priority, region)
SELECT e.title, e.image_file, e.body_text,
       date_trunc('month', localtimestamp(0)) + e.from_day * interval '1 day',
       date_trunc('month', localtimestamp(0)) + e.to_day * interval '1 day' - interval '1 second',
       e.advertise, e.category_code, e.kind, e.priority, e.region
  FROM (VALUES
    ('겨울 치킨 대축제', 'banner', '전 메뉴 2천원 할인', 0, 45, 1, 0, 0, 1, '전체'),
    ('신규 가입 쿠폰 3,000원', 'banner', '첫 주문에 바로 사용', 0, 60, 1, 0, 0, 2, '전체'),
    ('설날 연휴 배달 안내', 'banner', '연휴에도 영업하는 가게', 10, 40, 1, 0, 1, 1, '전체'),
    ('앱 점검 안내', '', '새벽 2시부터 4시까지', 3, 4, 0, 0, 1, 0, '전체'),
    ('부산 피자 주간', 'banner', '부산 지역 피자 10% 할인', 0, 30, 1, 7, 2, 1, '부산광역시'),
    ('중식 O''Neil 세트 출시', 'banner', '짜장+탕수육', 5, 35, 1, 31, 2, 2, '서울/경기/인천'),
    ('제주 한식 맛집 모음', 'banner', '제주 지역 한정', 0, 20, 0, 44, 2, 3, '제주특별자치도'),
    ('대구 야식 이벤트', 'banner', '밤 10시 이후 주문', 0, 25, 1, 9, 2, 1, '대구광역시'),
    ('분식 할인 (지난 달)', 'banner', '종료된 이벤트', -30, -1, 0, 25, 2, 1, '대전광역시'),
    ('카페 디저트 신메뉴', '', '그림 없는 팝업', 0, 15, 1, 3, 2, 1, '세종특별자치시')
  ) AS e(title, image_file, body_text, from_day, to_day, advertise, category_code, kind,
         priority, region);

-- Each banner under the name the console gives an upload of its kind.
UPDATE events
   SET image_file = CASE kind WHEN 0 THEN 'MainEvent_' WHEN 1 THEN 'MainPopup_'
                              WHEN 2 THEN 'CategoryPopup_' ELSE 'Event_' END
                    || event_code || '.jpg'
 WHERE image_file = 'banner';
